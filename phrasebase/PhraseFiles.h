// The names of the phrase files and the log, as the program spells them.
#pragma once

#include <string_view>

namespace besedka::files {

inline constexpr std::string_view kWords = "Base\\Words.Dat";  // the phrase store
inline constexpr std::string_view kQuestionReplies = "Base\\W1.Dat";
inline constexpr std::string_view kStatementReplies = "Base\\W2.Dat";
inline constexpr std::string_view kRepeatReplies = "Base\\Povtor.Dat";
inline constexpr std::string_view kRudeReplies = "Base\\X.Dat";
inline constexpr std::string_view kLongReplies = "Base\\BigString.Dat";
inline constexpr std::string_view kPauseRemarks = "Base\\Pause.Dat";
inline constexpr std::string_view kLog = "Base\\Log.Lorvan";
inline constexpr std::string_view kReadMe = "ReadMe.Txt";

}  // namespace besedka::files
