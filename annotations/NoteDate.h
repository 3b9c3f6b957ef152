#pragma once
#include <QString>

#include <string>

// A note's stored date (the short date format of the computer that saved it) written out in Indonesian,
// "11 Desember 2026". A date no known short format reads is returned as stored.
QString noteDateInIndonesian(const std::string &stored);
