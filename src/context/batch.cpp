#include "context/batch.h"

#include <map>

namespace corvane {

namespace {

struct Batch {
    bool open = false;
    std::map<std::string, int> answers;
    std::map<std::string, std::string> listings;
};

Batch& ThisThreadsBatch() {
    thread_local Batch batch;
    return batch;
}

} // namespace

SCCRTN BeginBatch() {
    Batch& batch = ThisThreadsBatch();
    if (batch.open) return SCC_E_UNKNOWNERROR;
    batch.open = true;
    return SCC_OK;
}

SCCRTN EndBatch() {
    Batch& batch = ThisThreadsBatch();
    if (!batch.open) return SCC_E_UNKNOWNERROR;
    batch = Batch();
    return SCC_OK;
}

bool InBatch() {
    return ThisThreadsBatch().open;
}

int AskOncePerBatch(const std::string& question, const std::function<int()>& ask) {
    Batch& batch = ThisThreadsBatch();
    if (!batch.open) return ask();
    const auto found = batch.answers.find(question);
    if (found != batch.answers.end()) return found->second;
    const int answer = ask();
    batch.answers[question] = answer;
    return answer;
}

bool ListOncePerBatch(const std::string& key, std::string& listing,
                      const std::function<bool(std::string&)>& list) {
    Batch& batch = ThisThreadsBatch();
    if (!batch.open) return list(listing);
    const auto found = batch.listings.find(key);
    if (found != batch.listings.end()) {
        listing = found->second;
        return true;
    }
    if (!list(listing)) return false;
    batch.listings[key] = listing;
    return true;
}

void ForgetBatchListings() {
    ThisThreadsBatch().listings.clear();
}

} // namespace corvane
