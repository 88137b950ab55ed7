#include "ui/console/tool/ToolInput.h"

#include <utility>

#include "text/Cp1251.h"
#include "ui/console/Translation.h"

namespace besedka {

const char* const kReadAsCp1251 = N_("read as code page 1251");

std::optional<InputEncoding> ParseEncoding(std::string_view value) {
  if (value == "utf-8" || value == "utf8" || value == "UTF-8") return InputEncoding::kUtf8;
  if (value == "cp1251" || value == "CP1251") return InputEncoding::kCp1251;
  return std::nullopt;
}

namespace {

std::string RefuseEncoding(std::string_view value) {
  return ParseEncoding(value) ? std::string() : Tr(kEncodingOption.needs);
}

}  // namespace

constinit const Option kEncodingOption{
    .name = "--encoding",
    .value = "utf-8|cp1251",
    .help = N_("read FILE as utf-8 or as cp1251, whatever it looks like"),
    .needs = N_("--encoding needs utf-8 or cp1251"),
    .refuse = RefuseEncoding};

InputEncoding EncodingOf(const Parsed& parsed) {
  const auto value = parsed.Value(kEncodingOption.name);
  return value ? ParseEncoding(*value).value_or(InputEncoding::kDetect) : InputEncoding::kDetect;
}

bool LooksBinary(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

InputText DecodeInput(std::string bytes, InputEncoding encoding) {
  const bool cp1251 = encoding == InputEncoding::kCp1251 ||
                      (encoding == InputEncoding::kDetect && !IsWellFormedUtf8(bytes));
  if (!cp1251) return InputText{std::move(bytes), false};
  return InputText{Cp1251ToUtf8(bytes), true};
}

std::string BinaryFileMessage(const std::string& file) {
  return Fill(Tr("%s holds NUL bytes: it is a binary file, not text; nothing was written."),
              {file});
}

}  // namespace besedka
