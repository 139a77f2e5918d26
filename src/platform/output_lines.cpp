// The output's lines, and the part of ChildProcess that is the same on every platform: Read hands what
// the platform's pipe read returned to the line cutter when a receiver is set.
#include "platform/process.h"

#include <utility>

namespace platform {

OutputLines::OutputLines(OutputLine receiver) : receiver_(std::move(receiver)) {}

void OutputLines::Feed(const char* data, std::size_t size) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') continue;
        pending_.append(data + start, i - start);
        // A CR before the LF may have come in the piece before this one: it is the pending text's end.
        if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
        std::string line;
        line.swap(pending_);
        if (receiver_) receiver_(line);
        start = i + 1;
    }
    pending_.append(data + start, size - start);
}

void OutputLines::Finish() {
    if (pending_.empty()) return;
    std::string line;
    line.swap(pending_);
    if (receiver_) receiver_(line);
}

long ChildProcess::Read(char* buffer, std::size_t size) {
    return DeliverLines(buffer, ReadPipe(buffer, size, -1));
}

long ChildProcess::ReadWithin(char* buffer, std::size_t size, unsigned waitMs) {
    return DeliverLines(buffer, ReadPipe(buffer, size, static_cast<long>(waitMs)));
}

long ChildProcess::DeliverLines(char* buffer, long got) {
    if (lines_ != nullptr) {
        if (got > 0)
            lines_->Feed(buffer, static_cast<std::size_t>(got));
        else if (got < 0)
            lines_->Finish();
    }
    return got;
}

void ChildProcess::OnEachLine(OutputLine receiver) {
    if (receiver)
        lines_ = std::make_unique<OutputLines>(std::move(receiver));
    else
        lines_.reset();
}

} // namespace platform
