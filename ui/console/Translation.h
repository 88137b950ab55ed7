// The program's own terminal texts (the help, the start-up's messages, the tool's commands) in the
// user's language, through gettext (the domain "besedka"): Russian when the locale's language is
// Russian, English, as written in the code, otherwise. The texts of the files' errors ("Cannot open
// file …") are never translated.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace besedka {

// Chooses the language from LC_ALL, LC_MESSAGES and LANG and finds the compiled messages: those
// installed beside the program (<prefix>/share/locale), else the build tree's. Once, at start.
void UseMessageLanguage();

// Marks an English text for translation where it is defined; Tr translates it where it is used.
constexpr const char* N_(const char* english) { return english; }

// The text in the chosen language; the English text itself when there is no translation.
const char* Tr(const char* english);

// `count` and the noun in the form the number takes ("1 record", "2 записи", "5 записей").
std::string TrCount(std::size_t count, const char* noun, const char* nouns);

// `value` rounded to `places` decimals with `separator` between the whole part and the rest,
// whatever the C library's locale ("0.06", "0,06").
std::string FormatDecimal(double value, int places, std::string_view separator);

// `value` as FormatDecimal writes it, with the decimal separator of the messages' language: a
// comma in Russian ("0,06 с"), a point in English.
std::string TrDecimal(double value, int places);

// `pattern` with each "%s" in turn replaced by the next of `values`, and "%N$s" by the Nth.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace besedka
