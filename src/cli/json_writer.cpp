/*
 * Builds compact JSON text in a single string. m_first keeps one entry per open object or array,
 * true until that container's first element is written. m_afterKey records that a key and its
 * colon were just written. separate() reads both to decide whether a comma is due before the next
 * element. Callers must pair each begin with its end and follow each key with exactly one value or
 * container.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>

namespace quarvel {

// After a key, the value needs no comma, and the key has already marked its container as started.
// At top level, with no container open, nothing is added. For example, in [1,2] the comma goes
// before the 2 because the array's entry turned false when 1 was written.
void JsonWriter::separate()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_out += ',';
        m_first.back() = false;
    }
}

JsonWriter &JsonWriter::beginObject()
{
    separate();
    m_out += '{';
    m_first.push_back(true);
    return *this;
}

// Closing needs no separator. Popping the entry returns to the enclosing container's state, which
// already counts the closed container as one of its elements.
JsonWriter &JsonWriter::endObject()
{
    m_out += '}';
    m_first.pop_back();
    return *this;
}

JsonWriter &JsonWriter::beginArray()
{
    separate();
    m_out += '[';
    m_first.push_back(true);
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    m_out += ']';
    m_first.pop_back();
    return *this;
}

JsonWriter &JsonWriter::null()
{
    separate();
    m_out += "null";
    return *this;
}

// The name is written as an escaped string through value(), which also places any comma before it;
// then the colon follows.
JsonWriter &JsonWriter::key(std::string_view name)
{
    value(name);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

JsonWriter &JsonWriter::value(std::string_view utf8)
{
    separate();
    m_out += '"';
    for (char c : utf8) {
        switch (c) {
        case '"': m_out += "\\\""; break;
        case '\\': m_out += "\\\\"; break;
        case '\n': m_out += "\\n"; break;
        case '\r': m_out += "\\r"; break;
        case '\t': m_out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                m_out += "\\u00";
                m_out += hex[(c >> 4) & 0xF];
                m_out += hex[c & 0xF];
            } else {
                m_out += c;
            }
        }
    }
    m_out += '"';
    return *this;
}

JsonWriter &JsonWriter::value(const QString &text)
{
    // Converted to UTF-8 first, then escaped byte by byte like any other string.
    const QByteArray utf8 = text.toUtf8();
    return value(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

JsonWriter &JsonWriter::value(std::int64_t number)
{
    separate();
    m_out += std::to_string(number);
    return *this;
}

namespace {

// Shortest form that reads back to the same value of the number's own type. JSON has no
// infinities; damaged files can hold them.
template <typename Number>
void appendNumber(std::string &out, Number number)
{
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char buffer[32];
    // to_chars without a precision argument gives the shortest form for the argument's own type.
    // For example, 0.1f prints as 0.1, while the same value widened to double would print
    // 0.10000000149011612.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

} // namespace

JsonWriter &JsonWriter::value(float number)
{
    separate();
    appendNumber(m_out, number);
    return *this;
}

JsonWriter &JsonWriter::value(double number)
{
    separate();
    appendNumber(m_out, number);
    return *this;
}

JsonWriter &JsonWriter::value(bool flag)
{
    separate();
    m_out += flag ? "true" : "false";
    return *this;
}

} // namespace quarvel
