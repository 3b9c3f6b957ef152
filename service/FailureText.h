#pragma once
#include <string>

// A failed exchange with the service as the member reads it: what happened in Indonesian, then the
// technical detail in brackets, e.g. "Tidak dapat terhubung ke server. Periksa koneksi internet anda
// (Couldn't connect to server: ...)".
std::string failureText(const char *words, const std::string &detail);

// What happened, by kind of failure.
namespace FailureWords {
inline constexpr const char *NoConnection = "Tidak dapat terhubung ke server. Periksa koneksi internet anda";
inline constexpr const char *ConnectionLost = "Koneksi ke server terputus. Silakan coba lagi";
inline constexpr const char *NoAnswer = "Server tidak menjawab dalam batas waktu. Silakan coba lagi";
inline constexpr const char *NotSecure = "Sambungan aman ke server gagal";
inline constexpr const char *AddressRefused = "Alamat server tidak diizinkan";
inline constexpr const char *TooLarge = "Balasan server terlalu besar";
inline constexpr const char *Closing = "Permintaan dibatalkan karena aplikasi ditutup";
inline constexpr const char *ServerFault = "Server sedang mengalami gangguan. Silakan coba lagi nanti";
inline constexpr const char *Unreadable = "Balasan server tidak dapat dibaca";
inline constexpr const char *Failed = "Permintaan ke server gagal";
} // namespace FailureWords
