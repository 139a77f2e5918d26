// Batches: between SccBeginBatch and SccEndBatch the IDE runs a series of commands (the projects of a
// solution, a folder's files) that it wants to count as one. A question that every call would ask
// again is asked once for the batch and its answer reused, and a listing of the repository is read
// once. The two exports take no context, so a batch belongs to the thread that began it; batches do
// not nest.
#pragma once

#include "msscci/msscci.h"

#include <functional>
#include <string>

namespace corvane {

// SCC_OK, or SCC_E_UNKNOWNERROR when a batch is already open on this thread (nothing changes).
SCCRTN BeginBatch();
// SCC_OK, or SCC_E_UNKNOWNERROR when no batch is open on this thread. Forgets the batch's answers.
SCCRTN EndBatch();
bool InBatch();

// Outside a batch: ask(). Inside one: the answer `question` got earlier in the batch, or ask() now and
// keep its answer for the rest of the batch.
int AskOncePerBatch(const std::string& question, const std::function<int()>& ask);

// Outside a batch: list(listing). Inside one: the text an earlier listing of the same `key` read in
// the batch, or list(listing) now and keep the text when it succeeded. A listing that failed is not
// kept, so that the next call tries again.
bool ListOncePerBatch(const std::string& key, std::string& listing,
                      const std::function<bool(std::string&)>& list);
// Drops the batch's listings (something was just created in the repository).
void ForgetBatchListings();

} // namespace corvane
