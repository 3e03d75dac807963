// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile/HelpTexts.h"

namespace pisti {

namespace {

// Supplies the fixed Turkish and English wording of the help and statistics pages and of a few
// game-screen and settings labels. A bool picks the language on each call, and nothing is
// remembered between calls. The texts are string literals, and the label and caption sets are
// constants, so the pointers and references handed out stay valid for the whole run. FigureAfter
// ties a rules section to a picture by comparing its heading, which links it to the exact wording
// in Rules. Wrap cuts text into lines and measures them with Characters, which counts UTF-8
// characters because Turkish letters and card suits take several bytes.
std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others counts
    // characters: "Ş" is two bytes but adds 1, and "♣" is three bytes and also adds 1. The
    // unsigned type keeps bytes above 127 from turning negative.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Filled by position, in the field order of StatisticsLabels. Nearly all the fields are plain
// strings, so two swapped entries would still compile and show under the wrong label; a new field
// needs its entry at the same place in both languages.
const HelpTexts::StatisticsLabels kStatisticsTr = {
    "İSTATİSTİKLER",
    "Maç",
    "Galibiyet",
    "Yenilgi",
    "Normal oyun",
    "Turnuva",
    "Günlük görev",
    "Toplam",
    "Şu anki galibiyet serisi",
    "En uzun galibiyet serisi",
    "Pişti (10 puan)",
    "Vale piştisi (20 puan)",
    "En yüksek skor",
    "En büyük fark",
    "Ortalama skor",
    "Kupa",
    "Tamamlanan günlük görev",
    "TURNUVA KOŞULARI",
    "Koşunun bittiği tur:",
    "Henüz turnuva koşusu yok.",
    "Lig ",
    {"Başlanan", "1. tur", "Çeyrek", "Yarı", "Final", "Şamp."},
    "İSTATİSTİKLERİ SIFIRLA",
    "İstatistikler sıfırlansın mı? Profilin başka hiçbir bilgisi değişmez.",
    "EVET",
    "HAYIR",
};

// Must keep the same order as the Turkish set. "Division " ends in a space because the number is
// appended directly. The six column heads are the runs started, followed by the five places a run
// can end, in the order of MatchStatistics::RunEnd.
const HelpTexts::StatisticsLabels kStatisticsEng = {
    "STATISTICS",
    "Played",
    "Won",
    "Lost",
    "Friendly",
    "Tournament",
    "Daily challenge",
    "Total",
    "Current winning streak",
    "Best winning streak",
    "Pistis (10 points)",
    "Jack pistis (20 points)",
    "Highest score",
    "Highest margin",
    "Average score",
    "Trophies",
    "Daily challenge dates won",
    "TOURNAMENT RUNS",
    "Where the runs ended:",
    "No tournament runs yet.",
    "Division ",
    {"Started", "1st", "Quarter", "Semi", "Final", "Champ"},
    "RESET STATISTICS",
    "Reset the statistics? Nothing else in the profile changes.",
    "YES",
    "NO",
};

}  // namespace

const char* HelpTexts::RulesTitle(bool turkish) {
    return turkish ? "NASIL OYNANIR" : "HOW TO PLAY";
}

// Builds a new vector on each call, but its sections only point at literals, so copying it is
// cheap and a section may outlive it. Neighbouring literals are joined by the compiler: the breaks
// inside a body mean nothing, and each piece must carry its own space at the join.
std::vector<HelpTexts::Section> HelpTexts::Rules(bool turkish) {
    if (turkish)
        return {
            {"AMAÇ",
             "Ortadan kart toplayın ve bilgisayardan çok puan yapın. Maç, bir elin sonunda "
             "puanlardan "
             "biri 50'yi geçmişse (51+) ve puanlar eşit değilse biter; yüksek puan kazanır."},
            {"DAĞITIM",
             "Ortaya dört kart konur: üçü kapalı, biri açık. Her iki tarafa dörder kart verilir; "
             "iki el "
             "de boşalınca deste bitene kadar dörder kart daha dağıtılır."},
            {"EŞLEŞTİRME",
             "Her sırada bir kart atılır. Ortadaki en üstteki kartla aynı değerde bir kart, "
             "ortadaki "
             "bütün kartları alır."},
            {"VALE", "Vale, üstte hangi kart olursa olsun ortadaki bütün kartları alır."},
            {"PİŞTİ",
             "Ortada tek kart varken onu aynı değerde bir kartla almak piştidir: 10 puan. Tek "
             "valenin "
             "üstüne vale atmak 20 puandır."},
            {"KART PUANLARI",
             "As ve vale 1'er puan, sinek ikili (♣2) 2 puan, karo onlu (♦10) 3 puandır. Alınan "
             "kartların puanları alan tarafa yazılır."},
            {"EN ÇOK KART",
             "Her elin sonunda daha çok kart almış taraf 3 puan kazanır; sayılar eşitse iki taraf "
             "da "
             "3 puan alır. Ortada kalan son kartlar en son alan tarafa gider, ama en çok kart "
             "sayımına katılmaz."},
            {"ELLER",
             "Puanlar eller boyunca toplanır. Bir el bittiğinde puanlardan biri 50'yi geçmiş ve "
             "puanlar farklıysa maç biter; değilse yeni bir el dağıtılır."},
            {"TURNUVA VE LİGLER",
             "Üç grupta on iki lig vardır. Bir turnuva koşusu giriş ücretiyle başlar ve en çok "
             "dört "
             "maç sürer: ilk tur, çeyrek final, yarı final ve final. Çeyrek finalden itibaren "
             "jeton "
             "kazanılır; her grubun son liginde final kazanan kupa alır."},
            {"GÜNLÜK GÖREV",
             "Takvimdeki her gün için 20 pişti yapmak gerekir; istediğiniz kadar maçta "
             "toplanabilir. Tamamlanan her gün 10.000 jeton kazandırır."},
            {"UZMAN BİLGİSAYAR",
             "Ayarlardan normal oyunlar için uzman bilgisayarı seçebilirsiniz: bu elde açılan her "
             "kartı hatırlar. Turnuva ve günlük görev her zaman normal bilgisayarla oynanır."},
            {"MASALAR VE ORTAKLAR",
             "Ayarlardaki Masa düğmesiyle normal oyunlar için 2, 3 ya da 4 kişilik masa veya eşli "
             "2 v 2 seçilir; hedef 51, 101 ya da 151 puandır. Sıra saatin tersine döner: sizden "
             "sonra sağınızdaki, sonra karşınızdaki, sonra solunuzdaki atar. 2 v 2'de karşınızdaki "
             "bilgisayar ortağınızdır, ikinizin aldıkları tek hesaba yazılır. 3 ve 4 kişide "
             "dağıtım her zaman adildir, en çok kartı tek başına alan 3 puan kazanır (eşitlikte "
             "kimse) ve son kartlar da sayılır. Bir elin sonunda hedefe ulaşıp herkesten çok puanı "
             "olan kazanır. Turnuva ve günlük görev hep 1 v 1, 51 puana oynanır."},
        };
    // The same twelve sections in the same order as the Turkish list. Scores, targets and rewards
    // are written out as prose in both, so a changed rule has to be edited twice. The heading
    // "PİŞTİ" is spelled alike in both languages, and FigureAfter relies on that.
    return {
        {"THE GOAL",
         "Take cards from the middle and score more points than the computer. The match ends at "
         "the "
         "end of a deal once a score is above 50 (51+) and the scores are unequal; the higher "
         "score "
         "wins."},
        {"THE DEAL",
         "Four cards go to the middle: three face down, one face up. Each side gets four cards; "
         "when "
         "both hands are empty, four more each, until the deck is used up."},
        {"MATCHING",
         "Throw one card a turn. A card of the same value as the top card of the middle takes the "
         "whole pile."},
        {"JACKS", "A jack takes the whole pile, whatever card lies on top."},
        {"PİŞTİ",
         "Taking a single card with a card of the same value is a pişti: 10 points. A jack on a "
         "single jack is worth 20."},
        {"CARD POINTS",
         "Aces and jacks are worth 1 point each, the two of clubs (♣2) 2 points and the ten of "
         "diamonds (♦10) 3 points. The points of the cards taken go to the side that took them."},
        {"MOST CARDS",
         "At the end of each deal the side that took more cards gets 3 points; with equal counts "
         "both get 3. The last cards left in the middle go to the side that took last, but do not "
         "count for the most cards."},
        {"DEALS",
         "Scores add up over the deals. When a deal ends with a score above 50 and the scores "
         "unequal, the match is over; otherwise a new deal starts."},
        {"TOURNAMENTS AND DIVISIONS",
         "Twelve divisions in three groups. A tournament run is bought with an entry fee and lasts "
         "up to four matches: first round, quarter final, semi final and final. Tokens are paid "
         "from the quarter final on; winning the final of each group's last division wins a "
         "trophy."},
        {"DAILY CHALLENGE",
         "Each date of the calendar asks for 20 pistis, made over as many matches as you like. "
         "Every date completed wins 10.000 tokens."},
        {"THE EXPERT COMPUTER",
         "In the settings you can choose the expert computer for friendly games: it remembers "
         "every "
         "card shown this deal. Tournaments and the daily challenge always play the usual "
         "computer."},
        {"TABLES AND PARTNERS",
         "The Table button in the settings chooses friendly games of 2, 3 or 4 players each alone, "
         "or 2 v 2 in partnerships, played to 51, 101 or 151. Turns pass anticlockwise: after you "
         "the player on your right, then the one opposite, then the one on your left. In 2 v 2 "
         "the computer opposite is your partner and what either of you takes counts for both. "
         "With 3 or 4 players the deal is always fair, only a side with strictly the most cards "
         "gets the 3 points (none on a tie) and the last pile counts too. At the end of a deal a "
         "side with the target and more than every other wins. Tournaments and the daily "
         "challenge are always 1 v 1 to 51."},
    };
}

// Works from the heading alone, so the caller need not say which language the section came from.
// Rewording one of these headings in Rules without changing it here makes the section fall through
// to None and lose its picture.
HelpTexts::Figure HelpTexts::FigureAfter(const Section& section) {
    // A string_view makes the comparisons below look at the characters; comparing the const char*
    // itself would compare addresses. The heading must not be null.
    const std::string_view heading = section.heading;
    if (heading == "VALE" || heading == "JACKS") return Figure::JackTakesThePile;
    if (heading == "PİŞTİ") return Figure::Pistis;
    return Figure::None;
}

const HelpTexts::FigureCaptions& HelpTexts::Captions(bool turkish) {
    // Filled by position: pisti, jackPisti, jackOnPile, taken. Being static, both sets outlive the
    // call, which the returned reference needs.
    static const FigureCaptions tr = {"Pişti: 10 puan", "Vale piştisi: 20 puan",
                                      "Ortadaki kartlara vale", "Hepsi sizin"};
    static const FigureCaptions eng = {"Pişti: 10 points", "Jack on jack: 20 points",
                                       "A jack on the pile", "All yours"};
    return turkish ? tr : eng;
}

const HelpTexts::StatisticsLabels& HelpTexts::Statistics(bool turkish) {
    return turkish ? kStatisticsTr : kStatisticsEng;
}

const char* HelpTexts::ThrowHint(bool turkish) {
    return turkish ? "Atmak için bir karta dokun ya da 1–4'e bas"
                   : "Tap a card to throw it, or press 1–4";
}

const char* HelpTexts::Target(bool turkish) {
    return turkish ? "HEDEF 51+" : "TARGET 51+";
}

const char* HelpTexts::OpponentTitle(bool turkish) {
    return turkish ? "RAKİP" : "OPPONENT";
}

const char* HelpTexts::OpponentName(bool turkish, bool expert) {
    // Only the expert's name differs by language; the usual opponent is "NORMAL" in both, so the
    // flag is not looked at below.
    if (expert) return turkish ? "UZMAN" : "EXPERT";
    return "NORMAL";
}

const char* HelpTexts::HowToPlayButton(bool turkish) {
    return turkish ? "NASIL OYNANIR?" : "HOW TO PLAY?";
}

// Fills each line greedily, word by word. With width 8, "Take one card" gives "Take one" (4 + 1 +
// 3 = 8 still fits) and then "card", since 8 + 1 + 4 = 13 does not. A word longer than the width
// is not cut: it gets a line of its own that exceeds the limit. The lines are copies and do not
// depend on the text afterwards.
std::vector<std::string> HelpTexts::Wrap(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        // The last word has no space after it, so it runs to the end of the text; start then
        // becomes size + 1 and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        // Leading, trailing or doubled spaces produce empty words. Skipping them reduces each gap
        // to the single space added below.
        if (word.empty()) continue;
        // The 1 is the space that would join the word to the line. The check for an empty line
        // keeps an overlong word from pushing a blank line ahead of itself.
        if (!line.empty() && Characters(line) + 1 + Characters(word) > width) {
            lines.push_back(std::move(line));
            // A moved-from string is valid but its content is unspecified, so it is cleared before
            // the next line is built in it.
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    // The loop stores a line only when the next word does not fit, so the last one is still
    // pending here. Empty or all-space text leaves nothing pending and returns no lines.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace pisti
