/*
 * Keeps the selected paths twice: paths_ gives the row order, and members_ answers lookups without
 * a scan. add, remove and replace update both inside the model's insert, remove or reset brackets,
 * so views and count stay in step.
 */
#include "ui/settings/selected_apps_model.h"

#include <algorithm>

SelectedAppsModel::SelectedAppsModel(QObject* parent) : QAbstractListModel(parent) {}

QString SelectedAppsModel::displayName(const QString& path) {
    const qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return separator < 0 ? path : path.mid(separator + 1);
}

bool SelectedAppsModel::add(const QString& path) {
    if (members_.contains(path))
        return false;
    const int row = count();
    beginInsertRows({}, row, row);
    paths_.append(path);
    members_.insert(path);
    endInsertRows();
    emit countChanged();
    return true;
}

bool SelectedAppsModel::remove(const QString& path) {
    if (!members_.contains(path))
        return false;
    // members_ has already confirmed the path, so indexOf finds its row.
    const int row = int(paths_.indexOf(path));
    beginRemoveRows({}, row, row);
    paths_.removeAt(row);
    members_.remove(path);
    endRemoveRows();
    emit countChanged();
    return true;
}

void SelectedAppsModel::replace(const QStringList& paths) {
    const int before = count();
    beginResetModel();
    paths_.clear();
    members_.clear();
    for (const QString& path : paths) {
        if (!members_.contains(path)) {
            paths_.append(path);
            members_.insert(path);
        }
    }
    endResetModel();
    // countChanged follows only a change in size; a swap of equal length is announced by the reset
    // alone.
    if (count() != before)
        emit countChanged();
}

int SelectedAppsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant SelectedAppsModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid indexes and any index with a parent, since the list has no children.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString& path = paths_.at(index.row());
    switch (role) {
    case PathRole:
        return path;
    case NameRole:
        return displayName(path);
    default:
        return {};
    }
}

QHash<int, QByteArray> SelectedAppsModel::roleNames() const {
    return {{PathRole, "path"}, {NameRole, "name"}};
}
