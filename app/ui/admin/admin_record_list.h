#pragma once

#include "l10n/app_localizations.h"

#include <QAbstractListModel>
#include <QSet>
#include <algorithm>
#include <vector>

// The rows of one administration list, for a QML ListView that creates its delegates as they
// scroll into view. A page that arrives replaces the rows as a whole; a change to one record
// that comes back replaces just its row, found by the record's id, so the rest of the list
// keeps its delegates. A row whose change runs is marked pending, so its view can hold off a
// second press. Rows carry their texts ready to show, in the language in force: a switch of
// language writes them again.
template <typename Record> class AdminRecordList : public QAbstractListModel {
public:
    // The role of the pending mark; each list's own roles follow it.
    static constexpr int kPendingRole = Qt::UserRole;

    explicit AdminRecordList(QObject* parent = nullptr) : QAbstractListModel(parent) {
        connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this, [this] {
            if (!rows_.empty())
                emit dataChanged(index(0), index(rowCount() - 1));
        });
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    const std::vector<Record>& records() const { return rows_; }

    // The record of a row; nullptr when the row is not shown (any more).
    const Record* at(int row) const {
        return row >= 0 && row < rowCount() ? &rows_[static_cast<std::size_t>(row)] : nullptr;
    }

    // The shown record with that id; nullptr when no row shows it.
    const Record* find(qint64 id) const { return at(rowOf(id)); }

    void replaceAll(std::vector<Record> records) {
        beginResetModel();
        rows_ = std::move(records);
        endResetModel();
    }

    // Replaces the row of the record with the same id; false when no row shows it.
    bool replace(Record record) {
        const int row = rowOf(record.id);
        if (row < 0)
            return false;
        rows_[static_cast<std::size_t>(row)] = std::move(record);
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
        return true;
    }

    // A change of the record with that id runs.
    bool isPending(qint64 id) const { return pending_.contains(id); }

    void setPending(qint64 id, bool pending) {
        if (pending == pending_.contains(id))
            return;
        if (pending)
            pending_.insert(id);
        else
            pending_.remove(id);
        if (const int row = rowOf(id); row >= 0) {
            const QModelIndex changed = index(row);
            emit dataChanged(changed, changed, {kPendingRole});
        }
    }

protected:
    bool isPending(const Record& record) const { return pending_.contains(record.id); }

    int rowOf(qint64 id) const {
        const auto found = std::find_if(rows_.cbegin(), rows_.cend(),
                                        [id](const Record& record) { return record.id == id; });
        return found == rows_.cend() ? -1 : static_cast<int>(found - rows_.cbegin());
    }

    std::vector<Record> rows_;

private:
    // By id rather than by row: a page that arrives meanwhile may move the record.
    QSet<qint64> pending_;
};
