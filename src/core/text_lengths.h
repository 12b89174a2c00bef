#pragma once

#include <cstddef>
#include <string>

namespace quarvel {

// Text lengths as LEB128 numbers (seven bits a byte, low bits first, the high bit set on every
// byte but the last): the table's row blocks and the rows an undo keeps are laid out with them.

inline std::size_t readTextLength(const char *&p)
{
    std::size_t value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*p++);
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
        shift += 7;
    }
}

inline void writeTextLength(char *&p, std::size_t value)
{
    while (value >= 0x80) {
        *p++ = static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    *p++ = static_cast<char>(value);
}

inline void appendTextLength(std::string &out, std::size_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

inline std::size_t textLengthBytes(std::size_t value)
{
    std::size_t n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

} // namespace quarvel
