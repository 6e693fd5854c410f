/*
 * Turns a JSON answer into a flat record of strings by looking up a fixed list of keys, with
 * missing ones tolerated.
 */
#include "platform/web/country.h"

#include <nlohmann/json.hpp>

namespace tv {

std::optional<Country> readCountry(std::string_view json) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so ends as nullopt below.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    Country c;
    // Leaves the field untouched for null and booleans too; a number such as 55.75 becomes
    // "55.75".
    auto take = [&j](const char* key, std::string& into) {
        auto it = j.find(key);
        if (it == j.end()) return;
        // Numbers (lat, lon) read as their text; objects and arrays are not text and stay empty.
        if (it->is_string()) into = it->get<std::string>();
        else if (it->is_number()) into = it->dump();
    };
    take("businessName", c.businessName);
    take("businessWebsite", c.businessWebsite);
    take("city", c.city);
    take("continent", c.continent);
    take("country", c.country);
    take("countryCode", c.countryCode);
    take("ipName", c.ipName);
    take("ipType", c.ipType);
    take("isp", c.isp);
    take("lat", c.lat);
    take("lon", c.lon);
    take("org", c.org);
    take("query", c.query);
    take("region", c.region);
    take("status", c.status);
    return c;
}

}  // namespace tv
