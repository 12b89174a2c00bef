#pragma once

// A field's published definition as an inequality over its triangle's three variables, such as
// "clay >= 27 and clay < 40 and sand <= 20". It decides samples that lie exactly on a boundary,
// where a polygon test cannot.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace quarvel {

class FieldRule
{
public:
    // `variables` name the three coordinates in order. When two of them are "a" and "p" (and
    // none is "pr"), `pr` stands for 100 * p / (a + p), undefined when a + p is 0. On failure
    // the result is empty and `error` says what is wrong and at which character (counted from 1).
    static std::optional<FieldRule> parse(const QString &text, const std::array<QString, 3> &variables,
                                          QString *error = nullptr);

    // Whether a composition in the variables' order, normalised to 100, meets the rule. A
    // comparison with an undefined value is false.
    bool holds(const std::array<double, 3> &composition) const;

private:
    enum class Op : std::uint8_t {
        Number, Variable, Ratio, Negate, Add, Subtract, Multiply, Divide,
        Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual, And, Or
    };
    struct Node
    {
        Op op = Op::Number;
        double number = 0; // the value of a Number
        int variable = 0;  // the coordinate of a Variable; numerator and denominator of a Ratio
        int other = 0;
        int left = -1;     // operands: indices into m_nodes
        int right = -1;
    };
    class Parser;

    double value(int node, const std::array<double, 3> &composition) const;
    bool truth(int node, const std::array<double, 3> &composition) const;

    std::vector<Node> m_nodes;
    int m_root = -1;
};

} // namespace quarvel
