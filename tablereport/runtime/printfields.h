#pragma once
// A printable field of a window: the designer offers it by caption and the
// filler turns the caption's tag into the field.

#include <QString>
#include <QStringList>

#include <vector>

namespace kx {

struct TPrintFields {
    QString FieldName;
    QString Caption;
    QString DataSetName;
    bool InMaster = false;
    bool InDetail = false;
    // Captions a template may still name the field by, written when the
    // field was captioned so: the designer offers only Caption.
    QStringList OtherCaptions = {};
};

using TPrintFieldsArray = std::vector<TPrintFields>;

} // namespace kx
