/*
 * Turns citation markup into styled runs in one left-to-right scan. A tag up to its '>' only
 * changes the italic flag, and a known entity up to its ';' becomes its character. Anything else,
 * including a '<' with no '>' or an unknown entity, is kept as literal text. addText merges text
 * into the last run when the style matches, which keeps neighbouring runs different and none
 * empty.
 */
#include "annotations/CitationMarkup.h"

#include <QStringView>

namespace {

// The character an entity names, or nothing for an entity this reader does not know.
QString entityText(QStringView name) {
    static const std::pair<const char16_t *, char16_t> named[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", 0x00A0}};
    for (const auto &[entity, character] : named)
        if (name == QStringView(entity))
            return QString(QChar(character));
    // Numeric forms read "#233" as decimal and "#xE9" as hex. Zero, surrogates and values past the
    // Unicode range are refused, so the '&' stays as text.
    if (name.size() < 2 || name[0] != u'#')
        return {};
    bool ok = false;
    const bool hex = name[1] == u'x' || name[1] == u'X';
    const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    const char32_t unit = code;
    return QString::fromUcs4(&unit, 1);
}

// The italic state after a tag: <i> / <em> switch it on, their closing tags off, other tags leave it.
bool italicAfter(QStringView tag, bool italic) {
    QStringView name = tag.trimmed();
    const bool closing = name.startsWith(u'/');
    if (closing)
        name = name.mid(1);
    // Only the leading letters form the name, so "em class=x" still matches "em", while "img"
    // differs from "i" and leaves the state unchanged.
    qsizetype end = 0;
    while (end < name.size() && name[end].isLetter())
        ++end;
    name = name.left(end);
    if (name.compare(u"i", Qt::CaseInsensitive) != 0 && name.compare(u"em", Qt::CaseInsensitive) != 0)
        return italic;
    return !closing;
}

void addText(std::vector<CitationRun> &runs, const QString &text, bool italic) {
    if (text.isEmpty())
        return;
    if (!runs.empty() && runs.back().italic == italic)
        runs.back().text += text;
    else
        runs.push_back({text, italic});
}

} // namespace

std::vector<CitationRun> citationRuns(const QString &markup) {
    std::vector<CitationRun> runs;
    bool italic = false;
    qsizetype i = 0;
    while (i < markup.size()) {
        const QChar c = markup[i];
        if (c == u'<') {
            const qsizetype close = markup.indexOf(u'>', i + 1);
            if (close >= 0) {
                italic = italicAfter(QStringView(markup).mid(i + 1, close - i - 1), italic);
                i = close + 1;
                continue;
            }
        } else if (c == u'&') {
            const qsizetype semicolon = markup.indexOf(u';', i + 1);
            // The name between '&' and ';' may be at most nine characters; a longer gap or an
            // unknown name leaves the '&' as text.
            const QString text = semicolon > i && semicolon - i <= 10
                                     ? entityText(QStringView(markup).mid(i + 1, semicolon - i - 1))
                                     : QString();
            if (!text.isEmpty()) {
                addText(runs, text, italic);
                i = semicolon + 1;
                continue;
            }
        }
        addText(runs, QString(c), italic);
        ++i;
    }
    return runs;
}
