/*
 * Handles the informational command-line options before the desktop program starts anything else,
 * returning the text and exit status to report, or nothing when the start should go on.
 */
#include "app/information_options.h"

#include "core/version_text.h"

namespace skarvel::app {

namespace {

// Printed exactly as written for -h or --help.
constexpr std::string_view help_text = R"(Bruk: skarvel-desktop [VALG] [LENKE]
Viser sjøkarttjenesten Skarvel i et eget vindu, med en kartarbeidsflate uten nett.

  LENKE          en innloggingslenke fra tjenesten (skarvel://auth/callback?…);
                 nettleseren gir programmet slike lenker etter innlogging
  -h, --help     vis denne hjelpen og avslutt
      --version  vis versjonen og avslutt

Bare ett eksemplar av programmet kjører om gangen: startes det en gang til, får det
kjørende programmet kommandolinjen, og den nye starten avslutter med status 0.

Avslutningsstatus: 0 når et vindu blir lukket, 2 ved feil bruk, og en annen status
enn 0 når programmet ikke kan starte (programmet sier da hvorfor i et vindu og på
standard feil).

Se også skarvel-desktop(1) og skarvel-packtool(1).
)";

}

std::optional<InformationAnswer> answer_information_options(const std::vector<std::string_view>& arguments)
{
    // Words are checked in order, and the first word that decides something wins. After "--",
    // nothing is examined, not even "--help".
    for (const std::string_view word : arguments) {
        if (word == "--")
            return std::nullopt;
        if (word == "-h" || word == "--help")
            return InformationAnswer { .standard_output = std::string(help_text) };
        if (word == "--version")
            return InformationAnswer { .standard_output = version_text("skarvel-desktop") };
        // A lone "-" is not taken as an option, and neither is a link. A word like "-x" or
        // "--verbose" gets exit code 2 and the usage hint.
        if (word.size() > 1 && word.front() == '-') {
            return InformationAnswer { .exit_code = 2,
                .standard_error = "skarvel-desktop: ukjent valg «" + std::string(word)
                    + "»\nMer hjelp: skarvel-desktop --help\n" };
        }
    }
    return std::nullopt;
}

}
