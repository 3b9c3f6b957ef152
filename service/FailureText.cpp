/*
 * Joins a sentence and its detail as "words (detail)".
 */
#include "service/FailureText.h"

std::string failureText(const char *words, const std::string &detail) {
    return std::string(words) + " (" + detail + ")";
}
