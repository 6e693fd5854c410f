/*
 * Keeps the homes' data and the bilingual texts in constant tables and picks from them by home
 * number, dialogue stage, character and language. The functions hold no state: each call looks up
 * an entry and, for speeches and plates, joins the player's name to it. Language 1 is Russian. The
 * dealer's texts also accept 0 as English and return nothing otherwise, while the sellers' texts
 * fall back to English for every other value, including the -1 used when there is no garage.
 */
#include "city/house_texts.h"

#include <cassert>

namespace tv::house_texts {

namespace {

// Home n sits at index n - 1. The prices are also written out in kOffers and kBuy, so a change
// here must be repeated there, or the seller quotes one price and takes another.
constexpr Home kHomes[] = {
    {10000, "purchased_house1_save", 3},
    {7000, "purchased_house2_save", 4},
    {4000, "purchased_house3_save", 5},
};

// The two halves of a sentence around the player's name; begin carries its own trailing space,
// since say adds none.
struct Pair {
    const char* begin;
    const char* end;
};
struct Speech {
    Pair ru, en;
};

constexpr const char* kDealerEndEn =
    "! I haven't seen you here before, have you recently moved here? Several houses are for sale in our city.";
constexpr Speech kGreetMan{
    {"Привет красавчик ", "! Я тебя раньше тут не видел, ты недавно переехал? В нашем городе как раз продается несколько домов."},
    {"Hello handsome ", kDealerEndEn}};
constexpr Speech kGreetWoman{
    {"Привет красавица ", "! Я тебя раньше тут не видел, ты недавно переехала? В нашем городе как раз продается несколько домов."},
    {"Hello beauty ", kDealerEndEn}};
constexpr Speech kMarked{
    {"Подожди, сейчас я отмечу их на твоей карте... Вот так, готово. Надеюсь ты подберешь себе достойный вариант. Еще увидимся ",
     "!"},
    {"Wait, now I mark them on your map ... That's it, done. I hope you find yourself a decent variant. See you again ", "!"}};

// Ordered by home, as sellerSpeech indexes it with stage - 1. The income figures are plain text
// and set nothing.
constexpr Speech kOffers[] = {
    {{"Рад тебя видеть ",
      "! Предпочитаешь загородную жизнь? Этот отличиный двухэтажный дом продается всего лишь за 10,000. Каждую минуту пока ты в "
      "игре он будет приносить тебе 100 денег."},
     {"I'm glad to see you ",
      "! Do you prefer country life? This excellent two-floor house sells for only 10,000. Every minute you are in the game, it "
      "will bring you 100 money."}},
    {{"Рад тебя видеть ",
      "! Центр города и отличная транспортная доступность. Эта квартира продается за 7,000. Каждую минуту пока ты в игре она "
      "будет приносить тебе 60 денег."},
     {"I'm glad to see you ",
      "! City center and excellent transport accessibility. This apartment is being sold for 7000. Every minute you are in the "
      "game, it will bring you 60 money."}},
    {{"Рад тебя видеть ",
      "! Хм, вариант для не слишком богатых людей мягко говоря, комната в общежитии за 4,000. Каждую минуту пока ты в игре она "
      "будет приносить тебе 40 денег."},
     {"I'm glad to see you ",
      "! Hmm, this is for not rich people, a dorm room for 4000. Every minute you are in the game, it will bring you 40 money."}},
};
constexpr Speech kDeal{{"Отличная сделка, вот ваши ключи. До встречи ", "!"}, {"Great deal, here are your keys. Good by ", "!"}};

struct Words {
    const char* ru;
    const char* en;
};
constexpr Words kPlates[] = {
    {"Владелец дома: ", "House owner: "},
    {"Квартира №15 Владелец: ", "Apartment No.15 Owner: "},
    {"Комната №4 Проживает: ", "Room No.4 Owner "},
};
constexpr Words kBuy[] = {
    {"Купить за 10,000", "Buy for 10,000"},
    {"Купить за 7,000", "Buy for 7,000"},
    {"Купить за 4,000", "Buy for 4,000"},
};

// With the name Sam, kDeal's English pair gives "Great deal, here are your keys. Good by Sam!".
std::string say(const Pair& p, const std::string& name) { return p.begin + name + p.end; }

bool russian(float language) { return language == 1; }
/// The dealer writes only in a language it knows.
bool dealerKnows(float language) { return language == 1 || language == 0; }

}  // namespace

const Home& home(int n) {
    assert(n >= 1 && n <= 3 && "a home number is 1, 2 or 3: check the seller's count_this_house");
    // Where assertions are compiled out, a number outside 1 to 3 yields home 1 instead of reading
    // past the table.
    return kHomes[n < 1 || n > 3 ? 0 : n - 1];
}

std::optional<std::string> dealerSpeech(int stage, int character, float language, const std::string& name) {
    if (!dealerKnows(language)) return std::nullopt;
    const Speech* s = nullptr;
    // Only the greeting depends on the character; stage 1 uses the same words for everyone, and
    // later stages have none.
    if (stage == 0) s = character == kMan ? &kGreetMan : character == kWoman ? &kGreetWoman : nullptr;
    else if (stage == 1) s = &kMarked;
    if (!s) return std::nullopt;
    return say(russian(language) ? s->ru : s->en, name);
}

std::optional<std::string> sellerSpeech(int stage, float language, const std::string& name) {
    const Speech* s = stage >= 1 && stage <= 3 ? &kOffers[stage - 1] : stage == 4 ? &kDeal : nullptr;
    if (!s) return std::nullopt;
    return say(russian(language) ? s->ru : s->en, name);
}

std::optional<std::string> plate(int n, float language, const std::string& name) {
    if (!dealerKnows(language) || n < 1 || n > 3) return std::nullopt;
    const Words& w = kPlates[n - 1];
    return (russian(language) ? w.ru : w.en) + name;
}

std::optional<std::string> understandLabel(int character, float language) {
    // English needs no gender, so this answer comes before the character is looked at; the Russian
    // past tense differs for a man and a woman.
    if (language == 0) return std::string("understand");
    if (!russian(language)) return std::nullopt;
    if (character == kMan) return std::string("понял");
    if (character == kWoman) return std::string("поняла");
    return std::nullopt;
}

std::string buyLabel(int n, float language, bool affordable) {
    // The shortage text comes first and ignores n. Otherwise buyLabel(2, 0, true) gives "Buy for
    // 7,000".
    if (!affordable) return russian(language) ? "Не хватает денег" : "Not enough money";
    const Words& w = kBuy[n < 1 || n > 3 ? 0 : n - 1];
    return russian(language) ? w.ru : w.en;
}

}  // namespace tv::house_texts
