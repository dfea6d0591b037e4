#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The question a console page asks before a change that cannot be taken back (deleting a
// record, resetting a device's counters, disabling a user), naming the record. Its dialog
// stays open and busy while the change runs, so a second press of its button does nothing,
// and closes once the change is done.
class AdminConfirmation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A console page's controller asks its questions")
    Q_PROPERTY(QString title READ title NOTIFY reopened)
    Q_PROPERTY(QString text READ text NOTIFY reopened)
    Q_PROPERTY(QString acceptText READ acceptText NOTIFY reopened)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit AdminConfirmation(QObject* parent = nullptr) : QObject(parent) {}

    void ask(QString title, QString text, QString acceptText) {
        title_ = std::move(title);
        text_ = std::move(text);
        acceptText_ = std::move(acceptText);
        emit reopened();
    }
    void setBusy(bool busy) {
        if (busy_ == busy)
            return;
        busy_ = busy;
        emit busyChanged();
    }
    // The change is done (or failed and said why): the dialog closes.
    void finish() { emit finished(); }

    const QString& title() const { return title_; }
    const QString& text() const { return text_; }
    const QString& acceptText() const { return acceptText_; }
    bool busy() const { return busy_; }

signals:
    void reopened();
    void busyChanged();
    void finished();

private:
    QString title_;
    QString text_;
    QString acceptText_;
    bool busy_ = false;
};
