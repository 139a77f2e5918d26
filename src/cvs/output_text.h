// The captured output of a context's client runs: appended to, read whole, emptied.
#pragma once

#include <string>

namespace corvane {

class OutputText {
  public:
    void Append(const char* text, std::size_t size) { text_.append(text, size); }
    void Append(const std::string& text) { text_ += text; }
    const std::string& Text() const { return text_; }
    // Gives the memory back too, so that one large output (a long log) is not held after it is gone.
    void Clear() { std::string().swap(text_); }

  private:
    std::string text_;
};

} // namespace corvane
