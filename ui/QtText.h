// The window boundary between Qt's Unicode strings and the core's code page 1251 bytes. Every
// conversion goes through text/Cp1251.h, the one converter.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace besedka {

QString FromCp1251(std::string_view bytes);
// A character code page 1251 cannot hold becomes "?".
std::string ToCp1251(const QString& text);

}  // namespace besedka
