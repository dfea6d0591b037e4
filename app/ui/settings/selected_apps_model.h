#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The applications of the per-app choice: full paths in the order they were added, each once.
// Rows carry the path and the name a list shows for it.
class SelectedAppsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings controller owns the list.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { PathRole = Qt::UserRole + 1, NameRole };

    explicit SelectedAppsModel(QObject* parent = nullptr);

    // The text after the last \ or /, or the whole path when it has neither.
    static QString displayName(const QString& path);

    int count() const { return int(paths_.size()); }
    const QStringList& paths() const { return paths_; }
    bool contains(const QString& path) const { return members_.contains(path); }

    // Appends the path unless it is listed already; true when it was added.
    bool add(const QString& path);
    // True when the path was listed.
    bool remove(const QString& path);
    // Lists these paths instead; a repeated path keeps the place of its first occurrence.
    void replace(const QStringList& paths);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QStringList paths_;
    QSet<QString> members_;
};
