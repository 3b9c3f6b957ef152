#include "annotations/NoteDate.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

namespace {

// A date in `format`; a two-digit year is taken in this century (Qt would read it as 19xx).
QDate dateIn(const QString &text, const QString &format) {
    QDate date = QDate::fromString(text, format);
    if (date.isValid() && !format.contains(QStringLiteral("yyyy")) && date.year() < 2000)
        date = date.addYears(100);
    return date;
}

} // namespace

QString noteDateInIndonesian(const std::string &stored) {
    const QString text = QString::fromStdString(stored).trimmed();
    // This computer's format first; then the Indonesian day-first forms, ISO, and the month-first ones.
    const QStringList formats{QLocale::system().dateFormat(QLocale::ShortFormat),
                              QStringLiteral("d/M/yyyy"),
                              QStringLiteral("d/M/yy"),
                              QStringLiteral("d-M-yyyy"),
                              QStringLiteral("d.M.yyyy"),
                              QStringLiteral("yyyy-M-d"),
                              QStringLiteral("M/d/yyyy"),
                              QStringLiteral("M/d/yy")};
    for (const QString &format : formats)
        if (const QDate date = dateIn(text, format); date.isValid())
            return QLocale(QLocale::Indonesian, QLocale::Indonesia)
                .toString(date, QStringLiteral("d MMMM yyyy"));
    return text;
}
