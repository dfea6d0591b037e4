#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>
#include <vector>

// The fields of the dialog a console page has open (create a user, edit a server, ...), for one
// dialog view that shows any of them: text and number fields, switches and drop-downs, each
// with its label and its own error line. The page's controller fills it when the dialog opens,
// reads it when it is sent, and keeps its rules here: a sending form is busy, a failed send
// leaves the dialog open with the reason and every value as it was. A raw number or time the
// backend takes as it is (bytes, cents, an ISO time) shows a readable hint beside it, written
// again as the field changes; the hint is never sent.
class AdminForm : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A console page's controller opens its forms")
    Q_PROPERTY(QString title READ title NOTIFY reopened)
    Q_PROPERTY(QString acceptText READ acceptText NOTIFY reopened)
    // Every drop-down that must be chosen has a choice.
    Q_PROPERTY(bool acceptable READ acceptable NOTIFY acceptableChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Why the last send failed; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    enum class Kind { Text, Number, Switch, Choice };
    Q_ENUM(Kind)
    // How a field's raw value reads to a person.
    enum class Hint { None, Bytes, Cents, Time };

    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        KindRole,
        TextRole,
        PlaceholderRole,
        CheckedRole,
        ChoicesRole, // the texts of the drop-down's entries
        ChoiceRole,  // the index of the entry chosen, -1 for none
        ErrorRole,
        HintRole, // the readable form of the value, "" when none
    };

    struct Choice {
        QString text;
        QVariant value; // null: the "none" entry ("No plan", "No User")
    };

    // Every member has a default, so a field names only what it sets.
    struct Field {
        QByteArray key{}; // the body member it becomes
        QString label{};
        Kind kind = Kind::Text;
        QString text{};
        QString placeholder{};
        bool capitals = false; // letters turn to capitals as they are typed
        bool checked = false;
        std::vector<Choice> choices{};
        int choice = -1;
        bool required = false; // a drop-down the form cannot be sent without
        QString error{};
        Hint hint = Hint::None;
        QByteArray currencyKey{}; // for Hint::Cents: the field holding the currency code
    };

    explicit AdminForm(QObject* parent = nullptr);

    // A new dialog: the fields of the last one are gone.
    void reset(QString title, QString acceptText, std::vector<Field> fields);

    QString text(QByteArrayView key) const;
    // The field as a decimal integer; `fallback` when it holds anything else.
    qint64 number(QByteArrayView key, qint64 fallback) const;
    bool checked(QByteArrayView key) const;
    // The value of the entry chosen; null when none is, or the "none" entry.
    QVariant choice(QByteArrayView key) const;
    // Chooses the entry with that value; none when no entry has it.
    void choose(QByteArrayView key, const QVariant& value);
    // New entries for a drop-down, keeping its choice where the new entries have it.
    void setChoices(QByteArrayView key, std::vector<Choice> choices);
    bool has(QByteArrayView key) const { return rowOf(key) >= 0; }

    void setFieldError(QByteArrayView key, const QString& error);
    void setBusy(bool busy);
    // The form-level error, cleared again as soon as one of the fields it concerns is edited
    // (any field when it names none).
    void setError(const QString& error, QList<QByteArray> concerns = {});
    // A failed send: what the backend said of a field goes under that field; the rest stays
    // a form-level error concerning the fields named.
    void showFailure(const QString& sentence,
                     const std::vector<std::pair<QString, QString>>& fieldErrors);
    // The form was sent: the dialog closes.
    void finish() { emit finished(); }

    const QString& title() const { return title_; }
    const QString& acceptText() const { return acceptText_; }
    bool acceptable() const;
    bool busy() const { return busy_; }
    const QString& error() const { return error_; }

    // What the dialog's fields forward as the user edits them.
    Q_INVOKABLE void setText(int row, const QString& text);
    Q_INVOKABLE void setChecked(int row, bool checked);
    Q_INVOKABLE void setChoice(int row, int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A decimal integer with an optional sign, blanks around it allowed; none otherwise.
    static std::optional<qint64> parseDecimal(const QString& text);

signals:
    void reopened();
    void acceptableChanged();
    void busyChanged();
    void errorChanged();
    void finished();
    // The user changed a field; the controller may apply its rules.
    void edited(const QByteArray& key);

private:
    int rowOf(QByteArrayView key) const;
    const Field* field(QByteArrayView key) const;
    void changed(int row, const QList<int>& roles);
    // A user's edit of the field: what was said against it no longer stands, and the hints
    // that read it are written again.
    void afterEdit(const Field& touched);
    QString hintOf(const Field& entry) const;

    QString title_;
    QString acceptText_;
    std::vector<Field> fields_;
    bool busy_ = false;
    QString error_;
    QList<QByteArray> errorConcerns_;
};
