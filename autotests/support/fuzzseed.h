#pragma once

#include <QByteArray>
#include <QString>

namespace Trivaro::Test {

/// Compares a fuzz seed built by a test with the file @p fileName in the corpus folder of the
/// fuzz target @p target (autotests/fuzz/corpus/<target>/); TRIVARO_WRITE_FUZZ_SEEDS=1 in the
/// environment writes the file first, after a builder changed. Empty when they agree, otherwise
/// what is wrong.
QString checkFuzzSeed(const QString &target, const QString &fileName, const QByteArray &seed);

}
