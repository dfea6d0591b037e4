/*
 * Fields live in one vector whose index is the model row, and every lookup by key goes through
 * rowOf, a linear search that gives -1 for an unknown key, so the key-based readers return empty
 * values and the key-based setters do nothing. Edits from the view update one field, emit
 * dataChanged for only the roles touched, then run afterEdit, which clears a stale form-level
 * error, refreshes the price hints that read the edited field and emits edited. reset swaps in a
 * whole new field set, and acceptable is recomputed on each read and signalled whenever a choice
 * or the field set changes.
 */
#include "ui/admin/admin_form.h"

#include "ui/admin/admin_value_hints.h"

#include <algorithm>

AdminForm::AdminForm(QObject* parent) : QAbstractListModel(parent) {}

// Busy and error are cleared after the model reset, so a dialog reopened after a failed send
// starts idle and without the old reason; reopened refreshes the title and acceptText bindings.
void AdminForm::reset(QString title, QString acceptText, std::vector<Field> fields) {
    beginResetModel();
    title_ = std::move(title);
    acceptText_ = std::move(acceptText);
    fields_ = std::move(fields);
    endResetModel();
    setBusy(false);
    setError({});
    emit reopened();
    emit acceptableChanged();
}

QString AdminForm::text(QByteArrayView key) const {
    const Field* found = field(key);
    return found ? found->text : QString();
}

// For example " 12 " gives 12, while "1.5", "" or an unknown key give the fallback.
qint64 AdminForm::number(QByteArrayView key, qint64 fallback) const {
    return parseDecimal(text(key)).value_or(fallback);
}

bool AdminForm::checked(QByteArrayView key) const {
    const Field* found = field(key);
    return found && found->checked;
}

// An index outside the entries, including -1, reads as null, just like the "none" entry.
QVariant AdminForm::choice(QByteArrayView key) const {
    const Field* found = field(key);
    if (!found || found->choice < 0 || found->choice >= static_cast<int>(found->choices.size()))
        return {};
    return found->choices[static_cast<std::size_t>(found->choice)].value;
}

// A null value matches only a null entry, so passing a null QVariant selects the "none" entry.
// Going through setChoice means a match also emits acceptableChanged and edited, and a missing
// match selects -1.
void AdminForm::choose(QByteArrayView key, const QVariant& value) {
    const int row = rowOf(key);
    if (row < 0)
        return;
    const auto& choices = fields_[static_cast<std::size_t>(row)].choices;
    const auto found = std::find_if(choices.cbegin(), choices.cend(), [&](const Choice& entry) {
        return entry.value.isNull() ? value.isNull() : entry.value == value;
    });
    setChoice(row, found == choices.cend() ? -1 : static_cast<int>(found - choices.cbegin()));
}

// The old value is read before the entries are replaced, and the index is reset to -1 without a
// signal so choose can pick it again. For example, user 7 at index 3 before and at index 0 now
// gives choice 0. A value that is gone leaves -1, and a field that had no choice keeps none.
void AdminForm::setChoices(QByteArrayView key, std::vector<Choice> choices) {
    const int row = rowOf(key);
    if (row < 0)
        return;
    const QVariant kept = choice(key);
    const bool hadChoice = fields_[static_cast<std::size_t>(row)].choice >= 0;
    fields_[static_cast<std::size_t>(row)].choices = std::move(choices);
    fields_[static_cast<std::size_t>(row)].choice = -1;
    changed(row, {ChoicesRole, ChoiceRole});
    if (hadChoice)
        choose(key, kept);
    emit acceptableChanged();
}

// Nothing is emitted when the error is unchanged or the key is unknown.
void AdminForm::setFieldError(QByteArrayView key, const QString& error) {
    const int row = rowOf(key);
    if (row < 0 || fields_[static_cast<std::size_t>(row)].error == error)
        return;
    fields_[static_cast<std::size_t>(row)].error = error;
    changed(row, {ErrorRole});
}

void AdminForm::setBusy(bool busy) {
    if (busy_ == busy)
        return;
    busy_ = busy;
    emit busyChanged();
}

// The concerns are replaced even when the text is unchanged, and an empty error drops them.
void AdminForm::setError(const QString& error, QList<QByteArray> concerns) {
    errorConcerns_ = error.isEmpty() ? QList<QByteArray>() : std::move(concerns);
    if (error_ == error)
        return;
    error_ = error;
    emit errorChanged();
}

// With no field errors, allShown starts false and the sentence is shown. If the backend names a
// member the form lacks, for example "name" and "port" when only "name" exists, the sentence also
// stays, and editing either field clears it.
void AdminForm::showFailure(const QString& sentence,
                            const std::vector<std::pair<QString, QString>>& fieldErrors) {
    QList<QByteArray> named;
    bool allShown = !fieldErrors.empty();
    for (const auto& [member, text] : fieldErrors) {
        const QByteArray key = member.toUtf8();
        named.append(key);
        if (has(key))
            setFieldError(key, text);
        else
            allShown = false;
    }
    setError(allShown ? QString() : sentence, std::move(named));
}

void AdminForm::afterEdit(const Field& touched) {
    // No concerns means any edit clears the form-level error.
    if (!error_.isEmpty() && (errorConcerns_.isEmpty() || errorConcerns_.contains(touched.key)))
        setError({});
    // Hints that read this field besides their own (a price's currency).
    for (int row = 0; row < rowCount(); ++row) {
        const Field& entry = fields_[static_cast<std::size_t>(row)];
        if (entry.hint == Hint::Cents && entry.currencyKey == touched.key)
            changed(row, {HintRole});
    }
    emit edited(touched.key);
}

// Only required drop-downs count: a required text field is never checked here, and a chosen "none"
// entry counts as no choice.
bool AdminForm::acceptable() const {
    return std::none_of(fields_.cbegin(), fields_.cend(), [](const Field& entry) {
        return entry.required && entry.kind == Kind::Choice &&
               (entry.choice < 0 ||
                entry.choices[static_cast<std::size_t>(entry.choice)].value.isNull());
    });
}

// Capitals are applied before the comparison, so typing "ab" stores "AB". An unchanged text still
// goes through when the field shows an error, which clears that error.
void AdminForm::setText(int row, const QString& text) {
    if (row < 0 || row >= rowCount())
        return;
    Field& entry = fields_[static_cast<std::size_t>(row)];
    const QString value = entry.capitals ? text.toUpper() : text;
    const bool hadError = !entry.error.isEmpty();
    if (entry.text == value && !hadError)
        return;
    entry.text = value;
    // An edit answers the complaint about the field.
    entry.error.clear();
    QList<int> roles{TextRole};
    if (hadError)
        roles.append(ErrorRole);
    if (entry.hint != Hint::None)
        roles.append(HintRole);
    changed(row, roles);
    afterEdit(entry);
}

void AdminForm::setChecked(int row, bool checked) {
    // Out-of-range rows and unchanged values return before any signal.
    if (row < 0 || row >= rowCount() || fields_[static_cast<std::size_t>(row)].checked == checked)
        return;
    fields_[static_cast<std::size_t>(row)].checked = checked;
    changed(row, {CheckedRole});
    afterEdit(fields_[static_cast<std::size_t>(row)]);
}

void AdminForm::setChoice(int row, int index) {
    if (row < 0 || row >= rowCount())
        return;
    Field& entry = fields_[static_cast<std::size_t>(row)];
    // -1 is allowed and means no choice; the same index again emits nothing.
    if (index < -1 || index >= static_cast<int>(entry.choices.size()) || entry.choice == index)
        return;
    entry.choice = index;
    changed(row, {ChoiceRole});
    emit acceptableChanged();
    afterEdit(entry);
}

int AdminForm::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant AdminForm::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= rowCount())
        return {};
    const Field& entry = fields_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case KeyRole:
        return QString::fromLatin1(entry.key);
    case LabelRole:
        return entry.label;
    case KindRole:
        return static_cast<int>(entry.kind);
    case TextRole:
        return entry.text;
    case PlaceholderRole:
        return entry.placeholder;
    case CheckedRole:
        return entry.checked;
    // Only the texts reach the view; the values stay here and are found again by index.
    case ChoicesRole: {
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(entry.choices.size()));
        for (const Choice& choice : entry.choices)
            texts.append(choice.text);
        return texts;
    }
    case ChoiceRole:
        return entry.choice;
    case ErrorRole:
        return entry.error;
    case HintRole:
        return hintOf(entry);
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminForm::roleNames() const {
    return {{KeyRole, "key"},
            {LabelRole, "label"},
            {KindRole, "kind"},
            {TextRole, "text"},
            {PlaceholderRole, "placeholder"},
            {CheckedRole, "checked"},
            {ChoicesRole, "choices"},
            {ChoiceRole, "choice"},
            {ErrorRole, "error"},
            {HintRole, "hint"}};
}

// toLongLong fails on empty text, on extra characters and on overflow, and each of these gives
// nullopt.
std::optional<qint64> AdminForm::parseDecimal(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Bytes and Cents hints are empty while the text is not an integer. A Cents hint also reads the
// currency field's text, which is empty when no field has currencyKey.
QString AdminForm::hintOf(const Field& entry) const {
    switch (entry.hint) {
    case Hint::Bytes:
        if (const auto bytes = parseDecimal(entry.text))
            return admin_hints::bytes(*bytes);
        return {};
    case Hint::Cents:
        if (const auto cents = parseDecimal(entry.text))
            return admin_hints::price(*cents, text(entry.currencyKey));
        return {};
    case Hint::Time:
        return admin_hints::localTime(entry.text);
    case Hint::None:
        break;
    }
    return {};
}

// With duplicate keys, the first field wins.
int AdminForm::rowOf(QByteArrayView key) const {
    const auto found = std::find_if(fields_.cbegin(), fields_.cend(),
                                    [key](const Field& entry) { return entry.key == key; });
    return found == fields_.cend() ? -1 : static_cast<int>(found - fields_.cbegin());
}

const AdminForm::Field* AdminForm::field(QByteArrayView key) const {
    const int row = rowOf(key);
    return row < 0 ? nullptr : &fields_[static_cast<std::size_t>(row)];
}

void AdminForm::changed(int row, const QList<int>& roles) {
    const QModelIndex at = index(row);
    emit dataChanged(at, at, roles);
}
