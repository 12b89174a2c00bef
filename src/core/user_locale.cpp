#include "core/user_locale.h"

#include <QCollator>

namespace quarvel {

namespace {

// The C locale has no collation of its own: Qt then orders by code point and its keys keep the
// letter case, so A, B would stand before a, b and é after z. English adds nothing to the common
// order of the letters, which is what such a user expects.
QLocale collationOf(const QLocale &language)
{
    return language.language() == QLocale::C ? QLocale(QLocale::English) : language;
}

} // namespace

UserLocale::UserLocale(char decimalSeparator, const QLocale &language) : m_decimalSeparator(decimalSeparator)
{
    auto collator = std::make_shared<QCollator>(collationOf(language));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    m_collator = std::move(collator);
}

UserLocale UserLocale::fromEnvironment()
{
    const QLocale system = QLocale::system();
    const QString point = system.decimalPoint();
    // Separators outside ASCII cannot appear in the 8-bit texts of the table.
    if (point.size() == 1 && point.at(0).unicode() < 0x80)
        return UserLocale(static_cast<char>(point.at(0).unicode()), system);
    return UserLocale('.', system);
}

int UserLocale::compareText(QStringView a, QStringView b) const
{
    const QString keyA = caseKey(a);
    const QString keyB = caseKey(b);
    if (keyA == keyB)
        return 0;
    // The collator may call distinct names equal (ignorable characters); the keys decide then.
    const int order = m_collator->compare(a, b);
    return order != 0 ? order : QString::compare(keyA, keyB);
}

UserLocale::SortKeys::SortKeys(const UserLocale &locale)
    // Made anew: a copy of a QCollator shares the one underneath.
    : m_collator(std::make_unique<QCollator>(locale.m_collator->locale()))
{
    m_collator->setCaseSensitivity(locale.m_collator->caseSensitivity());
    m_collator->setNumericMode(locale.m_collator->numericMode());
    m_collator->setIgnorePunctuation(locale.m_collator->ignorePunctuation());
}

UserLocale::SortKeys::~SortKeys() = default;

QCollatorSortKey UserLocale::SortKeys::operator()(const QString &text) const
{
    return m_collator->sortKey(text);
}

QString UserLocale::caseKey(QStringView text) const
{
    return text.toString().toCaseFolded();
}

} // namespace quarvel
