/*
 * Converts between typed paths, local file URLs and native paths, tells what a URL points to, and
 * extracts glob patterns from dialog name filters; every call stands alone and keeps no state.
 */
#include "local_files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

LocalFiles::LocalFiles(QObject* parent) : QObject(parent) {}

QUrl LocalFiles::homeFolder() const {
    return QUrl::fromLocalFile(QDir::homePath());
}

QUrl LocalFiles::urlOf(const QString& path) const {
    QString local = path.trimmed();
    // Only a lone "~" or a leading "~/" expands, so "~/Docs" becomes the home path plus "/Docs",
    // while "~user" stays as typed and, being relative, yields an empty URL.
    if (local == QLatin1String("~") || local.startsWith(QLatin1String("~/")))
        local = QDir::homePath() + local.mid(1);
    if (local.isEmpty() || QDir::isRelativePath(local))
        return {};
    return QUrl::fromLocalFile(QDir::cleanPath(QDir::fromNativeSeparators(local)));
}

QString LocalFiles::pathOf(const QUrl& url) const {
    if (!url.isLocalFile())
        return {};
    return QDir::toNativeSeparators(url.toLocalFile());
}

LocalFiles::Kind LocalFiles::kindOf(const QUrl& url) const {
    if (!url.isLocalFile())
        return Kind::missing;
    const QFileInfo entry(url.toLocalFile());
    if (entry.isDir())
        return Kind::folder;
    return entry.exists() ? Kind::file : Kind::missing;
}

QStringList LocalFiles::patternsOf(const QStringList& nameFilters) const {
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)"));
    QStringList patterns;
    for (const QString& filter : nameFilters) {
        const QRegularExpressionMatch match = inParentheses.match(filter);
        const QString list = match.hasMatch() ? match.captured(1) : filter;
        // Patterns are split on spaces and kept once each, in first-seen order: {"Images (*.png
        // *.jpg)", "*.png"} gives {"*.png", "*.jpg"}.
        for (const QString& pattern : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    return patterns;
}
