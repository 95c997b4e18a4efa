/*
 * Defines the logging categories, whose QtInfoMsg threshold lets informational and more severe
 * messages through by default.
 */
#include "logging_p.h"

namespace Trivaro {
Q_LOGGING_CATEGORY(generalLogCategory, "org.norvel.trivaro", QtInfoMsg)
Q_LOGGING_CATEGORY(validatorLogCategory, "org.norvel.trivaro.extractorValidator", QtInfoMsg)
Q_LOGGING_CATEGORY(comparatorLogCategory, "org.norvel.trivaro.comparator", QtInfoMsg)
}
