#include "ui/RussianMessages.h"

#include <clocale>
#include <cstdlib>

namespace besedka {

RussianMessages::RussianMessages() {
  if (const char* language = std::getenv("LANGUAGE")) language_ = language;
  if (const char* locale = std::setlocale(LC_MESSAGES, nullptr)) locale_ = locale;
  // gettext reads LANGUAGE only under a messages' locale other than plain C; C.UTF-8 is there
  // on every system, a Russian locale need not be. Setting the locale also makes gettext look
  // its catalogs up afresh.
  setenv("LANGUAGE", "ru", 1);
  std::setlocale(LC_MESSAGES, "C.UTF-8");
}

RussianMessages::~RussianMessages() {
  if (language_) {
    setenv("LANGUAGE", language_->c_str(), 1);
  } else {
    unsetenv("LANGUAGE");
  }
  std::setlocale(LC_MESSAGES, locale_.c_str());
}

}  // namespace besedka
