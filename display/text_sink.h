// A stream buffer that hands every byte written to it on at once, unbuffered, to `take`: the
// program's standard output for a backend that must see each byte (the web page's output box,
// the terminal that holds text back while it shows the picture).
#pragma once

#include <streambuf>
#include <string_view>

namespace velmora {

class TextSink : public std::streambuf {
 protected:
  virtual void take(std::string_view bytes) = 0;

  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    take(std::string_view(&byte, 1));
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    take(std::string_view(bytes, static_cast<std::size_t>(count)));
    return count;
  }
};

}  // namespace velmora
