#pragma once
// Which kinds of field hold numbers: the grid sums, formats, aligns and
// exports their values as numbers.

#include "platform/db/datasets/field.h"

namespace kx {

// Every whole-number, floating, currency and BCD kind the data sets make.
constexpr bool IsNumberFieldType(db::TFieldType type) {
    switch (type) {
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftAutoInc:
    case db::ftLargeint:
    case db::ftFloat:
    case db::ftCurrency:
    case db::ftBCD:
    case db::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

} // namespace kx
