// The rules of the Editor window's two settings of the self-talk exchange: the write path and the
// interval, with their defaults, and the focus timer's choice between the two fields.
#pragma once

#include <string_view>

#include "text/Random.h"

namespace besedka {

inline constexpr std::string_view kDefaultExchangePath = "D:\\Txt.Dat";
inline constexpr int kDefaultInterval = 1000;
inline constexpr int kMinInterval = 1;
inline constexpr int kMaxInterval = 60000;
// The exchange timer's period until its first tick; from then on the interval field's.
inline constexpr int kFirstExchangePeriod = 3000;
inline constexpr int kEditorFocusPeriod = 2000;

// The interval field's value for its text: a whole number (blanks around it allowed, a sign
// allowed); any other text, or a number too large to hold, reads as 1. Not brought into range.
int IntervalFromText(std::string_view text);

// What the field does with its value when it loses the focus: brings it into 1..60000.
int IntervalOnFocusLoss(int value);

// The exchange timer's period in milliseconds for the field's value at the moment of the tick.
// A value of 0 or below can only be one still being typed; a timer cannot run faster than 1 ms.
int ExchangePeriod(int value);

enum class EditorField { kPath, kInterval };

// One tick of the Editor's focus timer: reseed, draw 1..6; odd moves the focus to the path
// field, even to the interval field.
EditorField NextFocusField(Random& random);

}  // namespace besedka
