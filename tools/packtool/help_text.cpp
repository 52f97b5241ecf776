/*
 * Holds the tool's help: one general text and, for each command, a synopsis and a full text, all
 * fixed at compile time. Both per-command lookups do a linear search on the command name and
 * answer nothing for a name that is not in the table. The synopsis is for usage errors; the full
 * text is the help for one command.
 */
#include "help_text.h"

#include <array>

namespace skarvel::packtool {

namespace {

// One command's help. The synopsis repeats the first line of the text without "Bruk: ". The two
// are written out separately, so when an option changes, both must be edited.
struct CommandHelp {
    // The exact command word as the parser stores it, for example "check-gpx"; lookups compare it
    // byte for byte.
    std::string_view command;
    // A single line, short enough to print next to a usage error message.
    std::string_view synopsis;
    // The full help, ending with that command's exit codes. Each raw string ends in a newline, so
    // it can be printed as it is.
    std::string_view text;
};

// Seven entries: every command in the parser's table except help, so asking for "help" or
// "version" here gives nullopt. Help itself is described only in general_help. The options in each
// synopsis mirror the flags the parser grants: --explain only on validate, --force only on
// convert, --all only on list. Changing either table means changing the other. The limits quoted
// in the check-gpx text and any JSON field names in the texts are plain text, not read from code,
// so they must be kept in step by hand. Names are unique, so entry order affects only reading.
constexpr std::array<CommandHelp, 7> commands { {
    { "validate", "skarvel-packtool validate [--explain] [--json] FIL",
        R"(Bruk: skarvel-packtool validate [--explain] [--json] FIL

Sjekker kartpakken FIL slik programmet gjør når den importeres: filnavn, filtype,
størrelse, SQLite-hode, tabeller, metadata, format, radrekkefølge, koordinatindeks og
hver eneste kartflis. Avviser kontrollen filen slik den er, gjør verktøyet det samme som
programmets import: prøver importens egen konvertering (i en midlertidig mappe som
slettes etterpå) og kontrollerer resultatet. Svaret er alltid importens: samme utfall
og samme melding. Filen blir bare lest: den åpnes i SQLites uforanderlige form, så
ingenting blir laget eller endret ved siden av den (heller ikke -wal- eller -shm-filer).

Skriver:
  godtatt   «Kartpakken godtas» eller «Kartpakken godtas etter konvertering», med
            navn, format, zoomnivåer, antall fliser, avgrensning og størrelse på
            standard ut
  avvist    programmets egen melding på standard feil

Valg:
  --explain  Skriv en rapport på standard ut som egner seg for en supportsak: meldingen
             programmet viser, hvilken kontroll som avviste filen slik den er, hvilken
             metadatanøkkel, tabell, indeks eller flis (zoom/kolonne/rad) det gjelder,
             og hvordan flisens første byte ser ut.
  --json     Det samme som ett JSON-objekt på standard ut: "importable" (programmet
             importerer filen), "converts" (programmet konverterer den først),
             "accepted" (godtas som den er), "pack" eller "message", og "check" med
             "checkMessage" for kontrollen som avviste filen slik den er.

Avslutningskode: 0 programmet importerer filen (som den er eller etter konvertering),
1 programmet avviser den (meldingen står på standard feil), 2 feil bruk.
)" },
    { "convert", "skarvel-packtool convert [--force] [--json] INN UT",
        R"(Bruk: skarvel-packtool convert [--force] [--json] INN UT

Lager en ny kartpakke UT som programmet godtar, fra kartpakken INN. Hver flis i INN
havner byte for byte lik på samme sted i UT. INN blir bare lest og aldri endret.

Retter disse oppsettene, som vanlige kartverktøy skriver:
  - «tiles» er en visning (for eksempel over tabellene «map» og «images»)
  - metadata mangler «format» (formatet tas fra flisene selv når de er like)
  - «tiles» mangler unik koordinatindeks, eller har en som ikke er unik
  - metadataverdier er lagret som tall
  - «bounds» har mellomrom, ekstra komma eller breddegrader utenfor kartet

Avviser (og lar ingen fil ligge igjen): WebP-bilder, vektorfliser, PNG blandet med JPEG,
to fliser på samme sted, fliser som ikke er bilder, over én million fliser.

UT skrives først til en skjult midlertidig fil i samme mappe, lagres helt til disken,
kontrolleres slik programmet kontrollerer en import, og får først da navnet UT. Blir
verktøyet stoppet underveis, finnes enten ingen UT, eller en UT som programmet godtar.
En tvangsstoppet konvertering kan etterlate en skjult fil .UT.<uuid>.pending, som kan
slettes.

På en terminal vises fremdriften (fliser ferdig av totalt) på standard feil; ellers ikke.
Til slutt skrives en oppsummering med hva som ble endret på standard ut.

Valg:
  -f, --force  Erstatt UT hvis den finnes (aldri INN selv).
  --json       Skriv oppsummeringen som JSON.

Avslutningskode: 0 skrevet og godtatt, 1 avvist eller feilet (UT er som før),
2 feil bruk, 130 avbrutt med Ctrl+C (UT er som før).
)" },
    { "list", "skarvel-packtool list [--all] [--json] [MAPPE]",
        R"(Bruk: skarvel-packtool list [--all] [--json] [MAPPE]

Viser kartpakkene programmet viser, nyeste først. MAPPE er programmets datamappe (med
kartbiblioteket offline-packs-v1 inni) eller kartbiblioteket selv. Uten MAPPE brukes
programmets datamappe for denne brukeren ($XDG_DATA_HOME/no.skarvel.desktop, ellers
~/.local/share/no.skarvel.desktop). Ingenting blir laget eller endret.

Katalogfiler programmet hopper over, nevnes på standard feil.

Valg:
  --all   Vis hver fil i kartbiblioteket og hva programmet gjør med den, med
          meldingen for hver katalogfil programmet hopper over.
  --json  Skriv listen som JSON (uten --all: akkurat det programmet svarer).

Avslutningskode: 0 listet, 1 fant ikke kartbiblioteket eller programmet kan ikke liste
det, 2 feil bruk.
)" },
    { "check-gpx", "skarvel-packtool check-gpx [--json] FIL",
        R"(Bruk: skarvel-packtool check-gpx [--json] FIL

Sjekker GPX-filen FIL slik programmet sjekker en GPX-eksport før den lagres (høyst
4 MB, ett gpx-rotelement, ingen DOCTYPE, ingen ukjente entiteter, høyst 32 nivåer), og
viser filnavnet programmet ville foreslått. Filen blir bare lest.

Skriver: «GPX-filen er i orden» og det foreslåtte filnavnet på standard ut, eller
programmets melding på standard feil.

Avslutningskode: 0 i orden, 1 avvist, 2 feil bruk.
)" },
    { "import", "skarvel-packtool import FIL MAPPE",
        R"(Bruk: skarvel-packtool import FIL MAPPE

Importerer kartpakken FIL til kartbiblioteket i datamappen MAPPE, akkurat som
programmet gjør (kartbiblioteket lages hvis det mangler, slik programmet gjør ved
oppstart). En kartpakke programmet godtar som den er, kopieres byte for byte; en som
«convert» kan gjøre om, gjøres om rett inn i kartbiblioteket. Finnes det samme
innholdet der allerede, lagres ingenting nytt, og svaret er den lagrede kartpakken
med "alreadyImported": true. Som i programmet er alt i kartbiblioteket ditt alene
(mapper 0700, filer 0600), uansett umask. Endrer programmet eller en annen kjøring
av verktøyet kartbiblioteket, venter importen til de er ferdige.

Skriver kartpakkens post som JSON på standard ut, eller programmets melding på
standard feil.

Avslutningskode: 0 importert eller fantes fra før, 1 avvist, 2 feil bruk.
)" },
    { "remove", "skarvel-packtool remove MAPPE PAKKE-ID",
        R"(Bruk: skarvel-packtool remove MAPPE PAKKE-ID

Fjerner kartpakken PAKKE-ID fra kartbiblioteket i MAPPE, slik programmet gjør: først
katalogfilen, så programmet slutter å vise kartpakken, deretter selve kartfilen.
Blir fjerningen avbrutt mellom de to, er kartpakken likevel borte fra listen, og en
ny «remove» med samme PAKKE-ID sletter kartfilen som ble liggende. Endrer
programmet eller en annen kjøring av verktøyet kartbiblioteket, venter fjerningen
til de er ferdige.

Avslutningskode: 0 fjernet, 1 avvist eller feilet, 2 feil bruk.
)" },
    { "read-tile", "skarvel-packtool read-tile MAPPE PAKKE-ID Z X Y",
        R"(Bruk: skarvel-packtool read-tile MAPPE PAKKE-ID Z X Y

Leser én kartflis fra kartpakken PAKKE-ID i kartbiblioteket i MAPPE, slik kartet i
programmet gjør: Z er zoomnivået, X kolonnen og Y raden talt fra nord. Skriver svaret
programmet gir kartet, som JSON: null når det ikke finnes noen flis der, ellers
{"base64": …, "mime": …}. Ingenting blir laget eller endret.

Avslutningskode: 0 lest (også null), 1 feil, 2 feil bruk.
)" },
} };

}

// The command list, options and exit codes in this text repeat by hand what the parser and the
// exit-code constants define. Exit code 130 is exit_interrupted, which run_convert returns when
// stopped.
std::string_view general_help()
{
    // The raw string has static storage, so the returned view stays valid for the whole run.
    return R"(Bruk: skarvel-packtool KOMMANDO [VALG] ARGUMENTER

Verktøy for kartpakker (MBTiles) og GPX-filer til Skarvel desktop. Det sjekker filer
akkurat slik programmet gjør, forklarer hvorfor en kartpakke blir avvist, og lager en
kopi programmet godtar. Filene du peker på blir bare lest, aldri endret.

Kommandoer:
  validate FIL           Sjekk om programmet vil importere kartpakken FIL.
  convert INN UT         Lag en ny kartpakke UT som programmet godtar, fra INN.
  list [MAPPE]           Vis kartpakkene i programmets kartbibliotek.
  check-gpx FIL          Sjekk en GPX-fil slik programmet sjekker en GPX-eksport.
  import FIL MAPPE       Importer FIL til kartbiblioteket i MAPPE, slik programmet gjør.
  remove MAPPE ID        Fjern kartpakken ID fra kartbiblioteket i MAPPE.
  read-tile MAPPE ID Z X Y
                         Les én kartflis, slik kartet i programmet gjør.
  help [KOMMANDO]        Vis denne hjelpen, eller hjelp til én kommando.

Valg:
  --json        Skriv svaret som JSON på standard ut (for skript).
  --explain     (validate) Forklar hva som feilet og hvor.
  --all         (list) Vis hver fil i kartbiblioteket og hva programmet gjør med den.
  -f, --force   (convert) Erstatt UT hvis den finnes.
  -h, --help    Vis hjelp.
  --version     Vis versjonen.

Avslutningskoder:
  0    i orden
  1    filen ble avvist, eller noe feilet (meldingen står på standard feil)
  2    feil bruk: ukjent kommando eller valg, feil antall argumenter
  130  avbrutt med Ctrl+C

Eksempler:
  skarvel-packtool validate --explain Kart.mbtiles
  skarvel-packtool convert Kart.mbtiles Kart-skarvel.mbtiles
  skarvel-packtool list --all
)";
}

// Scans the seven entries and returns the first whose name matches. A miss, including "help" and
// "version", gives nullopt, and the caller must handle that rather than print it.
std::optional<std::string_view> command_help(std::string_view command)
{
    for (const auto& entry : commands) {
        if (entry.command == command)
            return entry.text;
    }
    return std::nullopt;
}

// Uses the same search as command_help but returns the one-line synopsis, so a caller asking for
// "help" gets nothing here.
std::optional<std::string_view> command_synopsis(std::string_view command)
{
    for (const auto& entry : commands) {
        if (entry.command == command)
            return entry.synopsis;
    }
    return std::nullopt;
}

}
