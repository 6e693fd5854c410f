#pragma once
// What an IP-geolocation service answers, as the game reads it. Every field is text; one the
// answer does not carry (or carries as something other than text) stays empty.
#include <optional>
#include <string>
#include <string_view>

namespace tv {

struct Country {
    std::string businessName, businessWebsite, city, continent, country, countryCode, ipName, ipType, isp, lat,
        lon, org, query, region, status;
};

/// The record of a JSON object; nullopt when the text is not a JSON object at all.
std::optional<Country> readCountry(std::string_view json);

}  // namespace tv
