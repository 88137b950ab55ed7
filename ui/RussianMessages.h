// The tool's translated texts in Russian for as long as an object lives, whatever the user's
// locale: the windows speak Russian, and a text they take from the tool (the training's summary)
// must too. The messages' language is the process's, so the object is made and ended on the
// main thread while no other thread of ours translates.
#pragma once

#include <optional>
#include <string>

namespace besedka {

class RussianMessages {
 public:
  RussianMessages();
  ~RussianMessages();
  RussianMessages(const RussianMessages&) = delete;
  RussianMessages& operator=(const RussianMessages&) = delete;

 private:
  std::optional<std::string> language_;  // LANGUAGE as it was; empty when unset
  std::string locale_;                   // the messages' locale as it was
};

}  // namespace besedka
