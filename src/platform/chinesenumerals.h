#pragma once

#include <QtCore/QString>

class Decimal;

// Amounts and numbers in Chinese capital numerals, as printed on invoices and
// receipts: 壹仟贰佰叁拾肆元伍角陆分.
enum class ChineseNumberMode { Money = 0, Plain = 1 };

// Money mode rounds to fen (half away from zero) and writes 元/角/分 or 元整;
// plain mode writes every decimal digit after "点".
QString NumberToChinese(ChineseNumberMode mode, const Decimal &value);
QString MoneyToChinese(const Decimal &amount);
