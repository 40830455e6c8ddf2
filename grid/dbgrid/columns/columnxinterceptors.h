#pragma once
// Property storage for columns: a column's width, and the column order of
// a grid as a text of field names, so that a settings store can keep both.
// Nothing stores settings through them; kept, registered at start, as part of the grid library.

#include "grid/data/propertyinterceptors.h"

namespace kx {

class TColumnX;
class TDBGridColumnsX;

class TColumnXPropertyInterceptor : public TStoragePropertyInterceptor {
    Q_OBJECT
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
public:
    Q_INVOKABLE explicit TColumnXPropertyInterceptor(QObject* column)
        : TStoragePropertyInterceptor(column) {}
    // Under fitted widths the stored width is the column's share, not its
    // width.
    int GetWidth() const;
    void SetWidth(int value);
};

class TColumnsXPropertyInterceptor : public TStoragePropertyInterceptor {
    Q_OBJECT
    Q_PROPERTY(QString ColumnsIndex READ GetColumnsIndex WRITE SetColumnsIndex)
public:
    Q_INVOKABLE explicit TColumnsXPropertyInterceptor(QObject* columns)
        : TStoragePropertyInterceptor(columns) {}
    QString GetColumnsIndex() const;
    void SetColumnsIndex(const QString& value);

private:
    QString columnsIndex_;
};

void RegisterColumnInterceptors();

} // namespace kx
