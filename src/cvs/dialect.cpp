#include "cvs/dialect.h"

namespace corvane {

namespace {

// GNU CVS names itself "Concurrent Versions System (CVS) 1.12.13-MirDebian-28 (client/server)";
// CVSNT writes "(CVSNT)" in the same place.
constexpr const char* kGnuBanner = kGnuVersionBanner;

std::string FirstLine(const std::string& text) {
    std::size_t start = text.find_first_not_of("\r\n");
    if (start == std::string::npos) return std::string();
    const std::size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

std::string ClientDialect::Describe() const {
    if (IsGnu()) return "GNU CVS " + version;
    return banner.empty() ? std::string("a CVS client with ls and info") : banner;
}

std::vector<std::string> ClientDialect::KnownProtocols() const {
    if (!IsGnu()) return {};
    // The access methods every GNU CVS client has; Kerberos and GSSAPI ones depend on the build.
    return {"local", "ext", "pserver", "server", "fork"};
}

ClientDialect ClassifyVersionBanner(const std::string& text) {
    ClientDialect dialect;
    const std::size_t at = text.find(kGnuBanner);
    if (at == std::string::npos) {
        dialect.banner = FirstLine(text);
        return dialect;
    }
    std::size_t end = at + std::string(kGnuBanner).size();
    const std::size_t start = end;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
        ++end;
    if (end == start) {
        dialect.banner = FirstLine(text);
        return dialect;
    }
    dialect.kind = ClientKind::Gnu;
    dialect.version = text.substr(start, end - start);
    dialect.banner = FirstLine(text.substr(at));
    return dialect;
}

} // namespace corvane
