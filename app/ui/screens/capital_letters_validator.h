#pragma once

#include <QValidator>
#include <QtQml/qqmlregistration.h>

// Turns letters into capitals as they are typed or pasted, keeping the cursor where it was:
// access codes are handed out in capitals. Accepts every text.
class CapitalLettersValidator : public QValidator {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CapitalLettersValidator(QObject* parent = nullptr) : QValidator(parent) {}

    State validate(QString& input, int& position) const override;
};
