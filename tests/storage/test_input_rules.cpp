// Input normalisers and validators: keyboard-layout fix, callsigns, patterns, account and profile values.
#include "account_rules.h"
#include "callsign_rules.h"
#include "profile_rules.h"
#include "russian_layout.h"

#include <QtTest>

#include <functional>
#include <map>

namespace {

using Normaliser = std::function<QString(const QString &)>;
using Validator = std::function<bool(const QString &)>;

// Maps each rule name used in the data rows to its function. The function-local static is built
// once, on first use. "decimal3" binds the limit 3 into normalizeDecimalText.
const std::map<QString, Normaliser> &normalisers()
{
    static const std::map<QString, Normaliser> table = {
        {"layout", ruLayoutToLatin},
        {"callsign", normalizeCallsign},
        {"pattern", normalizeCallsignPattern},
        {"nickname", normalizeNickname},
        {"region", normalizeRegion},
        {"locator", normalizeLocator},
        {"coordinates", normalizeCoordinates},
        {"decimal3", [](const QString &t) { return normalizeDecimalText(t, 3); }},
        {"altitude", normalizeAltitude},
        {"power", normalizePower},
        {"twoDigits", normalizeTwoDigits},
        {"profileText", normalizeProfileText},
    };
    return table;
}

// The validator table is built the same way as normalisers, keyed by the rule names used in
// validate_data.
const std::map<QString, Validator> &validators()
{
    static const std::map<QString, Validator> table = {
        {"callsign", isValidCallsign},
        {"pattern", isValidCallsignPattern},
        {"nickname", isValidNickname},
        {"email", isValidEmail},
        {"region", isValidRegion},
        {"locator", isValidLocator},
        {"coordinates", isValidCoordinates},
        {"altitude", isValidAltitude},
        {"power", isValidPower},
        {"noWildcard", hasNoWildcard},
    };
    return table;
}

void addNorm(const char *rule, const QString &input, const QString &expected)
{
    // Row names combine the rule and the input, so a failing row says which one failed. addRow
    // formats the name printf-style.
    QTest::addRow("%s «%s»", rule, qPrintable(input)) << QString::fromLatin1(rule) << input
                                                       << expected;
}

void addCheck(const char *rule, const QString &input, bool expected)
{
    QTest::addRow("%s «%s»", rule, qPrintable(input)) << QString::fromLatin1(rule) << input
                                                       << expected;
}

} // namespace

class TestInputRules : public QObject {
    Q_OBJECT
private slots:
    void normalise_data();
    void normalise();
    void validate_data();
    void validate();
    void layoutKeepsLength();
    void patternKind_data();
    void patternKind();
    void patternMatch_data();
    void patternMatch();
};

void TestInputRules::normalise_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Russian-layout letters become the Latin characters on the same keys, keeping letter case.
    // Both Х and х give "[", because that key's unshifted character is used.
    addNorm("layout", "ЙЦУКЕН", "QWERTY");
    addNorm("layout", "йцукен", "qwerty");
    addNorm("layout", "Х", "[");
    addNorm("layout", "х", "[");
    addNorm("layout", "ё", "`");
    addNorm("layout", "Ё", "`");
    addNorm("layout", "ЖЭБЮ", ";',.");
    // Latin letters, digits and spaces pass through unchanged.
    addNorm("layout", "AZ az 09", "AZ az 09");

    // The layout fix comes first, then upper-casing: т0сфдд becomes n0call, which becomes N0CALL.
    addNorm("callsign", "т0сфдд", "N0CALL");
    addNorm("callsign", "n0call/p", "N0CALL/P");
    // Hyphens and spaces are removed while a slash is kept.
    addNorm("callsign", "N0-ca ll", "N0CALL");
    // Input longer than 32 characters is cut to 32.
    addNorm("callsign", QString(40, QLatin1Char('a')), QString(32, QLatin1Char('A')));

    addNorm("pattern", "n0c*", "N0C*");
    // The pattern normaliser keeps the hyphen, but isValidCallsignPattern later refuses "N-0#$".
    addNorm("pattern", "n-0#$", "N-0#$");
    addNorm("pattern", "к1*/ь", "R1*/M");
    // Patterns are cut to 16 characters.
    addNorm("pattern", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP");

    // Spaces, hyphens and underscores are removed. Case and Cyrillic letters are kept, with no
    // layout mapping.
    addNorm("nickname", "ra dio-1_x", "radio1x");
    addNorm("nickname", "Ёжик ёж", "Ёжикёж");
    addNorm("nickname", QString(40, QLatin1Char('b')), QString(32, QLatin1Char('b')));

    // The region shape is two letters, a hyphen and two digits. Digits typed before the letters
    // are placed after them, and a digit typed before there are two letters ("m7") is dropped.
    addNorm("region", "mo77", "MO-77");
    addNorm("region", "mo", "MO-");
    addNorm("region", "m7", "M");
    addNorm("region", "mo1234", "MO-12");
    addNorm("region", "77mo", "MO-77");
    addNorm("region", "ьщ77", "MO-77");

    addNorm("locator", "ko85mp", "KO85MP");
    addNorm("locator", "лщ85ьз", "KO85MP");
    // A leading digit is dropped. In "kz85", Z is refused as the second letter, so nothing after K
    // is kept.
    addNorm("locator", "1ko85", "KO85");
    addNorm("locator", "kz85", "K");
    // The locator is cut to 10 characters.
    addNorm("locator", "ko85mp12abcd", "KO85MP12AB");
    addNorm("locator", "ko 85-mp", "KO85MP");

    addNorm("coordinates", "55.7558n 37.6173e", "55.7558N 37.6173E");
    // After a latitude and its letter, a space is added ready for the longitude.
    addNorm("coordinates", "55n", "55N ");
    // The latitude keeps at most two integer digits, so the third digit of 155 is dropped.
    addNorm("coordinates", "155.5n", "15.5N ");
    // At most six decimal places are kept.
    addNorm("coordinates", "55.1234567n", "55.123456N ");
    addNorm("coordinates", "55", "55");
    addNorm("coordinates", "", "");
    addNorm("coordinates", "55.75т 37.61у", "55.75N 37.61E");   // typed in the Russian layout
    // The longitude keeps at most three integer digits, so 1234.5 becomes 123.5.
    addNorm("coordinates", "12s1234.5w", "12S 123.5W");
    addNorm("coordinates", "55n37", "55N 37");

    // At most three integer digits and one dot are kept, and letters are dropped. In "12.3.4" the
    // second dot goes, giving 12.34.
    addNorm("decimal3", "1234", "123");
    addNorm("decimal3", "12.3.4", "12.34");
    addNorm("decimal3", ".", ".");
    addNorm("decimal3", "a1b.", "1.");

    // Altitude keeps four integer digits and one decimal place.
    addNorm("altitude", "12345", "1234");
    addNorm("altitude", "1.25", "1.2");
    addNorm("altitude", "12.", "12.");
    addNorm("altitude", "abc", "");
    addNorm("altitude", "1 5 0 m", "150");

    // Power keeps two decimal places, and unit letters are dropped.
    addNorm("power", "12.555", "12.55");
    addNorm("power", "100W", "100");
    addNorm("power", ".5", ".5");

    // Only digits are kept, and only the first two of them.
    addNorm("twoDigits", "a1b2c3", "12");
    addNorm("twoDigits", "xyz", "");

    addNorm("profileText", QString(40, QLatin1Char('q')), QString(32, QLatin1Char('q')));
    // A character outside the basic plane is not cut in half at the limit.
    addNorm("profileText", QString(31, QLatin1Char('q')) + QString::fromUtf8("\xF0\x9F\x93\xBB"),
            QString(31, QLatin1Char('q')));
}

void TestInputRules::normalise()
{
    QFETCH(QString, rule);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // std::map::at throws for a rule name missing from the table, so a typo in the data fails
    // loudly.
    QCOMPARE(normalisers().at(rule)(input), expected);
}

void TestInputRules::validate_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("expected");

    // The validator requires at least three characters, upper case, at most one slash and not at
    // either end, and a length of 32 or less.
    addCheck("callsign", "N0", false);
    addCheck("callsign", "N0C", true);
    addCheck("callsign", "N0CALL/P", true);
    addCheck("callsign", "N0CALL//P", false);
    addCheck("callsign", "/N0CALL", false);
    addCheck("callsign", "N0CALL/", false);
    addCheck("callsign", "n0call", false);
    addCheck("callsign", QString(32, QLatin1Char('A')), true);
    addCheck("callsign", QString(33, QLatin1Char('A')), false);
    // A trailing newline is refused, so the check covers the whole string.
    addCheck("callsign", "N0CALL\n", false);

    addCheck("pattern", "N0C*", true);
    addCheck("pattern", "*", true);
    addCheck("pattern", "R#$/P", true);
    // The hyphen the normaliser keeps is refused here.
    addCheck("pattern", "N-0#$", false);
    addCheck("pattern", "", false);
    addCheck("pattern", "R1//A", false);
    // Sixteen characters is the limit, matching the pattern normaliser's cut.
    addCheck("pattern", QString(16, QLatin1Char('*')), true);
    addCheck("pattern", QString(17, QLatin1Char('*')), false);

    // A nickname must use one script, Cyrillic or Latin, and may contain no spaces. Three
    // characters are too few.
    addCheck("nickname", "Радио1", true);
    addCheck("nickname", "radio1", true);
    addCheck("nickname", "Ёлка", true);
    addCheck("nickname", "radioРадио", false);
    addCheck("nickname", "rad", false);
    addCheck("nickname", QString(33, QLatin1Char('a')), false);
    addCheck("nickname", "radio 1", false);

    addCheck("email", "op@example.org", true);
    addCheck("email", "o p@example.org", false);
    addCheck("email", "op@ex@ample.org", false);
    addCheck("email", "op@example", false);
    addCheck("email", QString(240, QLatin1Char('a')) + "@example.org", true);     // 252
    addCheck("email", QString(244, QLatin1Char('a')) + "@example.org", false);    // 256
    addCheck("email", "op@example.org\n", false);

    // A region needs upper case and both digits.
    addCheck("region", "MO-77", true);
    addCheck("region", "MO-", false);
    addCheck("region", "mo-77", false);

    // A locator is accepted at 4, 6, 8 or 10 characters. Five characters, lower case, or S as the
    // second letter are refused.
    addCheck("locator", "KO85", true);
    addCheck("locator", "KO85MP", true);
    addCheck("locator", "KO85MP12", true);
    addCheck("locator", "KO85MP12AB", true);
    addCheck("locator", "KO85M", false);
    addCheck("locator", "ko85", false);
    addCheck("locator", "KS85", false);

    // Latitude may be at most 90 and longitude at most 180. The two parts need exactly one space
    // between them, and at most six decimals are allowed.
    addCheck("coordinates", "90N 180E", true);
    addCheck("coordinates", "55.7558N 37.6173E", true);
    addCheck("coordinates", "0S 0W", true);
    addCheck("coordinates", "90.1N 0E", false);
    addCheck("coordinates", "10N 180.5E", false);
    addCheck("coordinates", "55.75N37.61E", false);
    addCheck("coordinates", "5.1234567N 1E", false);
    // The trailing space the normaliser adds after a lone latitude makes the text invalid until a
    // longitude follows.
    addCheck("coordinates", "55N ", false);

    // Altitude must be between 0 and 9000, with no dangling dot and no empty text.
    addCheck("altitude", "9000", true);
    addCheck("altitude", "0", true);
    addCheck("altitude", "150.5", true);
    addCheck("altitude", "9001", false);
    addCheck("altitude", "9000.1", false);
    addCheck("altitude", "12.", false);
    addCheck("altitude", "", false);

    // Power may be up to 5000, with at most two decimal places.
    addCheck("power", "5000", true);
    addCheck("power", "0.25", true);
    addCheck("power", "5000.01", false);
    addCheck("power", "1.234", false);

    // "*", "#" and "$" each count as a wildcard.
    addCheck("noWildcard", "N0CALL", true);
    addCheck("noWildcard", "N0*", false);
    addCheck("noWildcard", "N#", false);
    addCheck("noWildcard", "N$", false);
}

void TestInputRules::validate()
{
    QFETCH(QString, rule);
    QFETCH(QString, input);
    QFETCH(bool, expected);
    QCOMPARE(validators().at(rule)(input), expected);
}

void TestInputRules::layoutKeepsLength()
{
    // Every Cyrillic capital and small letter maps to exactly one character.
    QString all;
    // 0x0400–0x045F is 96 code points, so string index n holds U+0400+n. Й (U+0419) is therefore
    // at 0x19, and й (U+0439) at 0x39.
    for (char16_t u = 0x0400; u <= 0x045F; ++u)
        all.append(QChar(u));
    const QString mapped = ruLayoutToLatin(all);
    QCOMPARE(mapped.size(), all.size());
    QCOMPARE(mapped.at(0x19), QLatin1Char('Q'));   // Й
    QCOMPARE(mapped.at(0x39), QLatin1Char('q'));   // й
    // A character with no key on the layout passes through unchanged, which keeps the length the
    // same.
    QCOMPARE(mapped.at(0x00), QChar(0x0400));       // Ѐ is not on the layout
}

void TestInputRules::patternKind_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    // Kind 2 is only a lone "*". Any other use of a wildcard, including "**", is kind 1, and text
    // without wildcards is kind 0.
    QTest::newRow("everyone") << "*" << 2;
    QTest::newRow("prefix") << "N0*" << 1;
    QTest::newRow("two stars") << "**" << 1;
    QTest::newRow("letter and digit") << "N#$" << 1;
    QTest::newRow("plain") << "N0CALL" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestInputRules::patternKind()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(callsignPatternKind(text), kind);
}

void TestInputRules::patternMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<bool>("matches");
    // "*" matches any run of characters, including an empty one, but never an empty callsign. "#"
    // matches one letter or digit, "$" one digit, and matching is case-sensitive.
    QTest::newRow("everyone, empty callsign") << "*" << "" << false;
    QTest::newRow("everyone") << "*" << "N0CALL" << true;
    QTest::newRow("empty pattern") << "" << "N0CALL" << false;
    QTest::newRow("exact") << "N0CALL" << "N0CALL" << true;
    QTest::newRow("exact, other case") << "n0call" << "N0CALL" << false;
    QTest::newRow("prefix star") << "R1*" << "R1ABC" << true;
    QTest::newRow("star takes nothing") << "*ABC" << "ABC" << true;
    QTest::newRow("letter or digit") << "UA#*" << "UA9ABC" << true;
    QTest::newRow("digit") << "R$K*" << "R1K" << true;
    QTest::newRow("digit, letter given") << "R$K*" << "RAK" << false;
    QTest::newRow("portable suffix") << "N0CALL/*" << "N0CALL/P" << true;
    // "#" must consume exactly one character, so the 7-character pattern cannot match a
    // 6-character callsign.
    QTest::newRow("too short") << "N0CALL#" << "N0CALL" << false;
    // Cyrillic letters count as letters for "#".
    QTest::newRow("Cyrillic callsign") << "Ё#*" << "ЁЖ1" << true;
}

void TestInputRules::patternMatch()
{
    QFETCH(QString, pattern);
    QFETCH(QString, callsign);
    QFETCH(bool, matches);
    QCOMPARE(callsignMatchesPattern(pattern, callsign), matches);
    // Two functions with the same argument order must give the same answer on every row.
    QCOMPARE(matchesCallsignPattern(pattern, callsign), matches);
}

QTEST_GUILESS_MAIN(TestInputRules)
#include "test_input_rules.moc"
