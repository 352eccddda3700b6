#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// One account of the device, as the accounts file lists it.
struct DeviceAccount {
    std::string type; // "facebook", "twitter"
    std::string identifier;
    std::string username;
    std::string oauthToken;
};

// Writes the device's accounts file (the social layer's accountsFile()): the accounts and,
// per kind, the reader's answer to access requests ("denied", "granted").
void writeAccountsFile(const std::filesystem::path& file, const std::vector<DeviceAccount>& accounts,
    const std::map<std::string, std::string>& access = {});

} // namespace testing_support
