#pragma once
// The single-condition find window: one field, relation and value become
// one SQL expression.

#include "frame/dialogs/finders/findwindow.h"

#include <QVariantMap>

namespace kx {

class TKXFindSimpleForm : public TFindWindow {
    Q_OBJECT
public:
    explicit TKXFindSimpleForm(QWidget* parent = nullptr);

    // The expression built by the last OK, and the values of its place.
    const QString& FindText() const { return findText_; }
    const QVariantMap& FindValues() const { return findValues_; }

protected:
    void SureButtonClick() override;

private:
    QString findText_;
    QVariantMap findValues_;
};

} // namespace kx
