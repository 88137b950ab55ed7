// The phrase store window's search on a thread of its own, so that a keystroke never waits for a
// pass over a large store: each request names the entries to search (LineSearch over them, the
// header left out, records' depth prefixes unsearched) and the text; a newer request stops the
// one in hand, and only the newest request's result is ever handed on. The searched copy of the
// entries is made on that thread too, once for each new set of entries (Prepare() makes it before
// the first keystroke needs it); a request over the same entries lets the copy in the making
// finish rather than start it again. The thread lets each request's entries go once it is done
// with them, so that the store they came from stops copying for them.
//
// Threads: Search(), Prepare(), Cancel(), Drop() and Wait() are the owner's, from one thread. The
// result is handed on on the search's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "phrasebase/StoreEntries.h"

namespace besedka {

class BackgroundSearch {
 public:
  struct Result {
    std::uint64_t ticket = 0;  // as Search() returned it
    std::shared_ptr<const StoreEntries> entries;
    std::vector<std::uint32_t> rows;  // the entries that hold the text, ascending
  };
  // Called with the newest request's result, while no newer one can be asked for; it must not
  // call this object.
  using Done = std::function<void(Result)>;

  explicit BackgroundSearch(Done done);
  // Stops the search in hand; nothing is handed on once it has begun.
  ~BackgroundSearch();
  BackgroundSearch(const BackgroundSearch&) = delete;
  BackgroundSearch& operator=(const BackgroundSearch&) = delete;

  // Searches `entries` for `text` (code page 1251) in the background; every earlier request is
  // given up and none of them is handed on from now on. The ticket names the request's result.
  std::uint64_t Search(std::shared_ptr<const StoreEntries> entries, std::string text);
  // Gives up every request so far and makes the searched copy of `entries`, handing nothing on.
  void Prepare(std::shared_ptr<const StoreEntries> entries);
  // Gives up every request so far; the searched copy is kept (or still made) for the next one.
  void Cancel();
  // The same, and lets the searched copy go.
  void Drop();
  // Returns once no request is left that has neither been handed on nor given up.
  void Wait();

 private:
  struct Request {
    std::uint64_t ticket = 0;
    std::shared_ptr<const StoreEntries> entries;  // none: drop the searched copy
    std::string text;
    bool prepare = false;  // only make the searched copy
  };

  void Run(std::stop_token quit);
  // Under the lock: `request` replaces whatever waits, and what is in hand is stopped; the
  // making of a searched copy only if `request` needs another one.
  void Ask(Request request);

  Done done_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::uint64_t latest_ = 0;
  std::optional<Request> pending_;
  bool busy_ = false;
  // The request in hand: its entries (only compared, never read) and its two stops, one for the
  // making of the searched copy and one for the search in it.
  const StoreEntries* in_hand_entries_ = nullptr;
  std::stop_source copy_stop_;
  std::stop_source find_stop_;
  std::jthread thread_;  // last: it starts once the rest is made
};

}  // namespace besedka
