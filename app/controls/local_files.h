#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What the file dialog asks of the file system beyond the folder model: folders and files as
// URLs and back, where a typed path leads, and the patterns of its name filters.
class LocalFiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Kind { missing, folder, file };
    Q_ENUM(Kind)

    explicit LocalFiles(QObject* parent = nullptr);

    Q_INVOKABLE QUrl homeFolder() const;
    // A path as typed or shown ("~" for the home folder), or empty for anything else.
    Q_INVOKABLE QUrl urlOf(const QString& path) const;
    // The path of a local URL with the system's separators, or empty for anything else.
    Q_INVOKABLE QString pathOf(const QUrl& url) const;
    Q_INVOKABLE LocalFiles::Kind kindOf(const QUrl& url) const;
    // The patterns of filters written as the file dialogs write them, "Applications (*.exe)":
    // {"*.exe"}. A filter without parentheses is a pattern list itself; none means every file.
    Q_INVOKABLE QStringList patternsOf(const QStringList& nameFilters) const;
};
