#pragma once

#include <QStringList>
#include <QVariant>

namespace Trivaro::Test {

/// The JSON-LD type names the reader knows out of the box, in registry order.
QStringList registeredTypeNames();

/// A value of the gadget type @p metaTypeId with every stored property set to a sample that
/// differs from its default: texts, URLs, dates, the four kinds of date-time (local, UTC,
/// fixed offset, named zone), numbers, the last enumerator, filled nested values and lists.
/// Nesting stops after a few levels. Samples are in whole seconds and exact as floats, so that
/// they survive a JSON-LD round trip.
QVariant filledValue(int metaTypeId);

}
