// Fuzz target: the light-environment tokenizer on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/token_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CTokenText tokens;
    tokens.SetText(text.c_str());
    // Every call either shortens the text or returns the empty token with nothing left to read.
    for (;;) {
        const int before = tokens.GetText().GetLength();
        const CStr token = tokens.NextToken(" \t\n", "//");
        if (token.IsEmpty()) {
            if (tokens.GetText().GetLength() != 0) std::abort();
            break;
        }
        if (tokens.GetText().GetLength() >= before || token.Find("//") || token.Find(' ') || token.Find('\n'))
            std::abort();
    }
    return 0;
}
