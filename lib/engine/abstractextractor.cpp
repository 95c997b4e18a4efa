/*
 * Defines the virtual destructor out of line, giving the otherwise abstract interface one home in
 * the library.
 */
#include "abstractextractor.h"

using namespace Trivaro;

AbstractExtractor::~AbstractExtractor() = default;
