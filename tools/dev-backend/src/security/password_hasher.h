#pragma once

#include <string>
#include <string_view>

namespace zuvo::devbackend {

// PBKDF2-HMAC-SHA256 with a per-password 16-byte salt. The stored text carries its own
// iteration count ("pbkdf2_sha256$<iterations>$<salt>$<hash>", Base64 parts), so the count can
// change without invalidating stored passwords.
class PasswordHasher {
public:
    static constexpr int kDefaultIterations = 600'000;

    explicit PasswordHasher(int iterations = kDefaultIterations);

    std::string hash(std::string_view password) const;
    // False for a wrong password and for stored text that is not in the format above.
    bool verify(std::string_view password, std::string_view stored) const;
    // Spends the time of one verification, so an unknown account answers as slowly as a known one.
    void spendVerificationTime(std::string_view password) const;

private:
    int iterations_;
};

} // namespace zuvo::devbackend
