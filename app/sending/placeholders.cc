#include "placeholders.h"

#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {
namespace {

// Every `placeholder` in `text` replaced by `value`; the search goes on after
// the inserted value.
void replaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string ReplacePlaceholders(std::string_view text, const Recipient& entry) {
  std::string out(text);
  replaceAll(out, "#NAMA#", text::trim(entry.KONTAK.value()));
  replaceAll(out, "#ALAMAT#", text::trim(entry.ALAMAT.value()));
  replaceAll(out, "#NOHP#", text::trim(entry.NO_HANDPHONE.value()));
  return std::string(text::cutToChars(out, kSmsChars));
}

}  // namespace tirva
