"""Plain names of the controller's registers in the panel's six languages,
for the variables the Modbus master fills (g001_controller.py). Each name
says what the register holds, so that a tile, a list row or a keypad title
never shows a register's address; the words are kept short, so that a
keypad title breaks between words: no word of a name the keypad edits is
wider than the title, and a compound too wide for it is written with a
hyphen at its joint ("Zuluft-Temp."), where the title may break it.

Series of registers are named from a few words: a component with what is
reported about it, a place with what is measured there. German puts the
qualifier first ("Alarm Erhitzer"), the other languages follow their own
order; the first letter of a composed name is raised."""

LANGUAGES = ("de", "en", "sv", "fr", "it", "nl")


def words(de, en, sv, fr, it, nl):
    return dict(zip(LANGUAGES, (de, en, sv, fr, it, nl)))


def capitalised(text):
    return text[:1].upper() + text[1:]


def composed(form, part):
    """form: a text per language with "{}" where part (a text per language) goes."""
    return {lang: capitalised(form[lang].format(part[lang])) for lang in LANGUAGES}


# Components of the unit, as they follow a qualifier.
SUPPLY_FAN = words("Zuluft-Vent.", "supply fan", "fläkt tilluft", "ventil. soufflage",
                   "ventil. mandata", "ventilator toevoer")
EXTRACT_FAN = words("Abluft-Vent.", "extract fan", "fläkt frånluft", "ventil. reprise",
                    "ventil. ripresa", "ventilator afvoer")
HEATER = words("Erhitzer", "heater", "värmare", "batterie chaude", "batteria calda",
               "verhitter")
COOLER = words("Kühler", "cooler", "kylare", "batterie froide", "batteria fredda",
               "koeler")
HEAT_RECOVERY = words("WRG", "heat recovery", "VVX", "récup.",
                      "recupero", "WTW")
SUPPLY_FILTER = words("Zuluftfilter", "supply filter", "tilluftsfilter", "filtre soufflage",
                      "filtro mandata", "toevoerfilter")
EXTRACT_FILTER = words("Abluftfilter", "extract filter", "frånluftsfilter", "filtre reprise",
                       "filtro ripresa", "afvoerfilter")
OUTDOOR_DAMPER = words("Außenluft-Klappe", "outdoor damper", "spjäll uteluft", "volet air neuf",
                       "serranda esterna", "klep buiten")
EXHAUST_DAMPER = words("Fortluft-Klappe", "exhaust damper", "spjäll avluft", "volet air rejeté",
                       "serranda espulsione", "klep afblaas")
HEATING_PUMP = words("Pumpe Heizung", "heating pump", "pump värme", "pompe chauffage",
                     "pompa caldo", "pomp warmte")
COOLING_PUMP = words("Pumpe Kälte", "cooling pump", "pump kyla", "pompe froid", "pompa freddo",
                     "pomp koeling")
HUMIDIFIER = words("Befeucht.", "humidifier", "befuktare", "humidif.", "umidific.",
                   "bevocht.")
COMPONENTS = [SUPPLY_FAN, EXTRACT_FAN, HEATER, COOLER, HEAT_RECOVERY, SUPPLY_FILTER,
              EXTRACT_FILTER, OUTDOOR_DAMPER, EXHAUST_DAMPER, HEATING_PUMP, COOLING_PUMP,
              HUMIDIFIER]
# The components that run and can be set by hand (no filters).
DRIVEN = [SUPPLY_FAN, EXTRACT_FAN, HEATER, COOLER, HEAT_RECOVERY, OUTDOOR_DAMPER, EXHAUST_DAMPER,
          HEATING_PUMP, COOLING_PUMP, HUMIDIFIER]

# What the controller reports about a component: one block of discrete
# inputs per report, a component each.
REPORTS = [
    words("Alarm {}", "{} alarm", "larm {}", "alarme {}", "allarme {}", "alarm {}"),
    words("Warnung {}", "{} warning", "varning {}", "alerte {}", "avviso {}", "waarschuwing {}"),
    words("Wartung {}", "{} service due", "service {}", "entretien {}", "manutenzione {}",
          "onderhoud {}"),
    words("Hand {}", "{} manual", "manuell {}", "manuel {}", "manuale {}", "hand {}"),
    words("Sperre {}", "{} locked", "spärr {}", "blocage {}", "blocco {}", "blokkering {}"),
    words("Rückmeldung {}", "{} feedback", "återkoppling {}", "retour {}", "ritorno {}",
          "terugmelding {}"),
    words("Überlast {}", "{} overload", "överlast {}", "surcharge {}", "sovraccarico {}",
          "overbelasting {}"),
    words("Laufzeit {}", "{} run time", "drifttid {}", "durée {}", "tempo marcia {}", "looptijd {}"),
    words("Bereit {}", "{} ready", "beredskap {}", "disponibilité {}", "disponibilità {}",
          "gereed {}"),
    words("Anforderung {}", "{} request", "begäran {}", "demande {}", "richiesta {}",
          "aanvraag {}"),
]

# Places where the controller measures a temperature.
TEMPERATURE_PLACES = [
    words("Zuluft-Temp.", "supply air temp.", "temp. tilluft",
          "temp. soufflage", "temp. mandata", "temp. toevoer"),
    words("Abluft-Temp.", "extract air temp.", "temp. frånluft",
          "temp. reprise", "temp. ripresa", "temp. afvoer"),
    words("Außen-Temp.", "outdoor temp.", "temp. ute", "temp. extérieure",
          "temp. esterna", "temp. buiten"),
    words("Fortluft-Temp.", "exhaust air temp.", "temp. avluft",
          "temp. rejet", "temp. espulsione", "temp. afblaas"),
    words("Raum-Temp.", "room temp.", "temp. rum", "temp. ambiante",
          "temp. ambiente", "temp. ruimte"),
    words("Austritt WRG", "recovery outlet", "efter VVX",
          "sortie récup.", "uscita recupero", "na WTW"),
    words("Austritt Erhitzer", "heater outlet", "efter värmare",
          "sortie chaud", "uscita caldo", "na verhitter"),
    words("Austritt Kühler", "cooler outlet", "efter kylare", "sortie froid",
          "uscita freddo", "na koeler"),
    words("Mischluft-Temp.", "mixed air temp.", "temp. blandluft",
          "temp. mélange", "temp. miscela", "temp. menglucht"),
    words("Vorlauf Heizung", "heating flow", "framledn. värme", "départ chauffage",
          "mandata caldo", "aanvoer warmte"),
    words("Rücklauf Heizung", "heating return", "retur värme", "retour chauffage",
          "ritorno caldo", "retour warmte"),
    words("Vorlauf Kühlung", "cooling flow", "framledn. kyla", "départ froid",
          "mandata freddo", "aanvoer koeling"),
    words("Rücklauf Kühlung", "cooling return", "retur kyla", "retour froid", "ritorno freddo",
          "retour koeling"),
    words("Frost Wasser", "frost water", "frostvakt vatten", "antigel eau",
          "antigelo acqua", "vorst water"),
    words("Vorlauf Vorheizer", "preheater flow", "framledn. förvärme", "départ préchauff.",
          "mandata prerisc.", "aanvoer voorverw."),
    words("Rücklauf Vorheizer", "preheater return", "retur förvärme", "retour préchauff.",
          "ritorno prerisc.", "retour voorverw."),
    words("Sole-Temp.", "brine temp.", "temp. köldbärare", "temp. glycol",
          "temp. glicole", "temp. glycol"),
]
# What is kept of each measured temperature: the value, today's lowest and highest.
TEMPERATURE_KINDS = [
    words("{}", "{}", "{}", "{}", "{}", "{}"),
    words("{} Min.", "{} min.", "{} min.", "{} min.", "{} min.", "{} min."),
    words("{} Max.", "{} max.", "{} max.", "{} max.", "{} max.", "{} max."),
]

# The input registers' other values, in address order.
INPUT_VALUES = [
    words("Luftmenge Zuluft", "supply air flow", "flöde tilluft", "débit soufflage",
          "portata mandata", "debiet toevoer"),
    words("Luftmenge Abluft", "extract air flow", "flöde frånluft", "débit reprise",
          "portata ripresa", "debiet afvoer"),
    words("Druck Zuluft", "supply pressure", "tryck tilluft", "pression soufflage",
          "pressione mandata", "druk toevoer"),
    words("Druck Abluft", "extract pressure", "tryck frånluft", "pression reprise",
          "pressione ripresa", "druk afvoer"),
    words("Druck Zuluftfilter", "supply filter pressure", "tryck filter tilluft",
          "pression filtre souffl.", "pressione filtro mand.", "druk filter toevoer"),
    words("Druck Abluftfilter", "extract filter pressure", "tryck filter frånluft",
          "pression filtre reprise", "pressione filtro ripr.", "druk filter afvoer"),
    words("Raum-Feuchte", "room humidity", "rumsfukt", "humidité ambiante", "umidità ambiente",
          "vocht ruimte"),
    words("Zuluft-Feuchte", "supply air humidity", "tilluftsfukt", "humidité soufflage",
          "umidità mandata", "vocht toevoer"),
    words("Außen-Feuchte", "outdoor humidity", "utefukt", "humidité extérieure",
          "umidità esterna", "vocht buiten"),
    words("CO2 Raum", "room CO2", "CO2 rum", "CO2 ambiant", "CO2 ambiente", "CO2 ruimte"),
    words("Leistung Heizen", "heating output", "effekt värme", "puissance chaude",
          "potenza caldo", "vermogen warmte"),
    words("Leistung Kühlen", "cooling output", "effekt kyla", "puissance froide", "potenza freddo",
          "vermogen koeling"),
    words("Leistung WRG", "recovery output", "effekt VVX", "puissance récup.",
          "potenza recupero", "vermogen WTW"),
    words("Stellung Außenluft-Klappe", "outdoor damper position", "läge spjäll uteluft",
          "position volet air neuf", "posizione serranda est.", "stand klep buiten"),
    words("Ist-Drehzahl Zuluft", "supply fan actual speed", "ärvarv tilluft",
          "vitesse réelle souffl.", "velocità reale mandata", "werkelijk toerental toevoer"),
    words("Ist-Drehzahl Abluft", "extract fan actual speed", "ärvarv frånluft",
          "vitesse réelle reprise", "velocità reale ripresa", "werkelijk toerental afvoer"),
    words("Leistung Zuluft-Vent.", "supply fan power", "effekt fläkt tilluft",
          "puissance ventil. souffl.", "potenza ventil. mand.", "vermogen ventilator toevoer"),
    words("Leistung Abluft-Vent.", "extract fan power", "effekt fläkt frånluft",
          "puissance ventil. reprise", "potenza ventil. ripr.", "vermogen ventilator afvoer"),
    words("Drehzahl Zuluft-Vent.", "supply fan rpm", "varvtal fläkt tilluft",
          "tours ventil. soufflage", "giri ventil. mandata", "toerental ventilator toevoer"),
    words("Drehzahl Abluft-Vent.", "extract fan rpm", "varvtal fläkt frånluft",
          "tours ventil. reprise", "giri ventil. ripresa", "toerental ventilator afvoer"),
    words("Effizienz WRG", "recovery efficiency", "nyttograd VVX", "efficacité récup.",
          "efficienza recupero", "efficiëntie WTW"),
    words("Leistung Befeucht.", "humidifier output", "effekt befuktare",
          "puissance humidif.", "potenza umidific.", "vermogen bevocht."),
    words("Anzahl aktive Alarme", "active alarm count", "antal aktiva larm",
          "nombre d'alarmes actives", "numero allarmi attivi", "aantal actieve alarmen"),
    words("Tage bis Filter-Wechsel", "days to filter change", "dagar till filterbyte",
          "jours avant filtre", "giorni al filtro", "dagen tot filterwissel"),
    words("Tage bis Wartung", "days to service", "dagar till service", "jours avant entretien",
          "giorni a manutenz.", "dagen tot service"),
    words("Software Regler", "controller software", "mjukvara regulator",
          "logiciel régulateur", "software regolatore", "software regelaar"),
    words("Hardware Regler", "controller hardware", "hårdvara regulator",
          "matériel régulateur", "hardware regolatore", "hardware regelaar"),
    words("Betriebs-Zustand", "operating state", "driftstatus", "état de marche",
          "stato di esercizio", "toestand"),
    words("Starts heute", "starts today", "starter i dag", "démarr. du jour",
          "avvii di oggi", "starts vandaag"),
    words("Nächste Schaltzeit", "next switching time", "nästa kopplingstid",
          "prochaine commutation", "prossima commutazione", "volgende schakeltijd"),
    words("Nächste Wartung", "next service", "nästa service", "prochain entretien",
          "prossima manutenzione", "volgend onderhoud"),
    words("Netz-Ausfälle", "power failures", "elavbrott", "coupures secteur",
          "cadute di rete", "netuitval"),
    words("Betriebs-Stunden", "operating hours", "timmar drift", "heures de marche",
          "ore di esercizio", "draaiuren"),
    words("Statustext", "status text", "statustext", "texte d'état", "testo di stato",
          "statustekst"),
    words("Uhrzeit Regler", "controller time", "regulatorns tid", "heure régulateur",
          "ora regolatore", "tijd regelaar"),
    words("Stunden Zuluft-Vent.", "supply fan hours", "timmar fläkt tilluft",
          "heures ventil. souffl.", "ore ventil. mandata", "uren ventilator toevoer"),
    words("Gerätename", "unit name", "aggregatnamn", "nom de l'unité", "nome unità",
          "naam unit"),
    words("Stunden Abluft-Vent.", "extract fan hours", "timmar fläkt frånluft",
          "heures ventil. reprise", "ore ventil. ripresa", "uren ventilator afvoer"),
    words("Stunden Heizung", "heater hours", "timmar värme", "heures chauffage", "ore caldo",
          "uren verhitter"),
    words("Stunden Kühlung", "cooler hours", "timmar kyla", "heures froid", "ore freddo",
          "uren koeler"),
    words("Stunden WRG", "recovery hours", "timmar VVX", "heures récup.",
          "ore recupero", "uren WTW"),
    words("Energie WRG", "energy recovered", "energi VVX", "énergie récupérée",
          "energia recupero", "energie WTW"),
]
# The input registers' values after the temperatures, by address.
INPUT_NAMES = dict(zip(list(range(1005, 1028)) + list(range(1040, 1051)) + [1090, 1091, 1028, 1252,
                                                                            1272, 1292, 1293, 1294],
                       INPUT_VALUES))
# The input strings of twenty characters: the names the controller gives its
# components.
COMPONENT_NAME = words("Name {}", "{} name", "namn {}", "nom {}", "nome {}", "naam {}")
NAMED_COMPONENTS = {1092: SUPPLY_FAN, 1112: EXTRACT_FAN, 1132: HEATER, 1152: COOLER,
                    1172: HEAT_RECOVERY, 1192: SUPPLY_FILTER, 1212: EXTRACT_FILTER,
                    1232: OUTDOOR_DAMPER}

# The holding registers' settings by address; the time programmes' switching
# times, setpoints and holiday dates are named by the programme's layout.
HOLDING_NAMES = {
    503: words("Sollwert CO2", "CO2 setpoint", "börvärde CO2", "consigne CO2", "setpoint CO2",
               "setpoint CO2"),
    504: words("P-Band Heizen", "P band heating", "P-band värme", "bande P chaud",
               "banda P caldo", "P-band stoken"),
    505: words("I-Zeit Heizen", "I time heating", "I-tid värme", "temps I chaud",
               "tempo I caldo", "I-tijd stoken"),
    506: words("P-Band Kühlen", "P band cooling", "P-band kyla", "bande P froid",
               "banda P freddo", "P-band koelen"),
    507: words("I-Zeit Kühlen", "I time cooling", "I-tid kyla", "temps I froid", "tempo I freddo",
               "I-tijd koelen"),
    508: words("Lüfter absenken", "fan reduction", "sänkning fläkt", "réduction ventil.",
               "riduzione ventil.", "verlaging ventil."),
    509: words("Filter-Intervall", "filter interval", "intervall filter", "intervalle filtre",
               "intervallo filtro", "interval filter"),
    788: words("Wartungs-Intervall", "service interval", "intervall service",
               "intervalle entretien", "intervallo manutenz.", "interval service"),
    789: words("Dauer Intensiv", "boost duration", "tid forcering", "durée boost",
               "durata boost", "duur boost"),
    796: words("Anlauf Zuluft-Vent.", "supply fan start", "start fläkt tilluft",
               "démarr. ventil. souffl.", "avvio ventil. mandata", "aanloop ventilator toevoer"),
    797: words("Anlauf Abluft-Vent.", "extract fan start", "start fläkt frånluft",
               "démarr. ventil. reprise", "avvio ventil. ripresa", "aanloop ventilator afvoer"),
    809: words("Sollwert Feuchte", "humidity setpoint", "börvärde fukt", "consigne humidité",
               "setpoint umidità", "setpoint vocht"),
    811: words("Zuluft Stufe niedrig", "supply fan low", "tilluft låg", "soufflage petite vit.",
               "mandata bassa", "toevoer laag"),
    812: words("Zuluft Stufe normal", "supply fan normal", "tilluft normal",
               "soufflage vit. normale", "mandata normale", "toevoer normaal"),
    813: words("Zuluft Stufe hoch", "supply fan high", "tilluft hög", "soufflage grande vit.",
               "mandata alta", "toevoer hoog"),
    814: words("Abluft Stufe niedrig", "extract fan low", "frånluft låg", "reprise petite vit.",
               "ripresa bassa", "afvoer laag"),
    815: words("Abluft Stufe normal", "extract fan normal", "frånluft normal",
               "reprise vit. normale", "ripresa normale", "afvoer normaal"),
    816: words("Abluft Stufe hoch", "extract fan high", "frånluft hög", "reprise grande vit.",
               "ripresa alta", "afvoer hoog"),
    817: words("Sollwert Luftmenge Zuluft", "supply flow setpoint", "börvärde flöde tilluft",
               "consigne débit souffl.", "setpoint portata mand.", "setpoint debiet toevoer"),
    818: words("Sollwert Luftmenge Abluft", "extract flow setpoint", "börvärde flöde frånluft",
               "consigne débit reprise", "setpoint portata ripr.", "setpoint debiet afvoer"),
    819: words("Solldruck Zuluft", "supply pressure setpoint", "börvärde tryck tilluft",
               "consigne pression souffl.", "setpoint pressione mand.", "setpoint druk toevoer"),
    820: words("Solldruck Abluft", "extract pressure setpoint", "börvärde tryck frånluft",
               "consigne pression reprise", "setpoint pressione ripr.", "setpoint druk afvoer"),
    825: words("Laufzeit Klappen", "damper run time", "gångtid spjäll", "course volets",
               "corsa serrande", "looptijd kleppen"),
    826: words("Nachlauf Heizung", "heater run-on", "eftergång värme", "post-ventilation",
               "post-ventil.", "naloop warmte"),
    827: words("Neustart nach Frost", "frost restart delay", "omstart efter frost",
               "relance après gel", "riavvio antigelo", "herstart na vorst"),
    828: words("Start-Verzug", "start delay", "väntetid start", "délai démarr.",
               "ritardo avvio", "vertraging start"),
    835: words("P-Band WRG", "P band recovery", "P-band VVX", "bande P récup.",
               "banda P recupero", "P-band WTW"),
    836: words("I-Zeit WRG", "I time recovery", "I-tid VVX", "temps I récup.",
               "tempo I recupero", "I-tijd WTW"),
    837: words("P-Band Feuchte", "P band humidity", "P-band fukt", "bande P humidité",
               "banda P umidità", "P-band vocht"),
    838: words("I-Zeit Feuchte", "I time humidity", "I-tid fukt", "temps I humidité",
               "tempo I umidità", "I-tijd vocht"),
    839: words("P-Band CO2", "P band CO2", "P-band CO2", "bande P CO2", "banda P CO2",
               "P-band CO2"),
    840: words("I-Zeit CO2", "I time CO2", "I-tid CO2", "temps I CO2", "tempo I CO2",
               "I-tijd CO2"),
    841: words("P-Band Druck", "P band pressure", "P-band tryck", "bande P pression",
               "banda P pressione", "P-band druk"),
    842: words("I-Zeit Druck", "I time pressure", "I-tid tryck", "temps I pression",
               "tempo I pressione", "I-tijd druk"),
    843: words("Grenze Zuluftfilter", "supply filter limit", "gräns filter tilluft",
               "seuil filtre soufflage", "soglia filtro mandata", "grens filter toevoer"),
    844: words("Grenze Abluftfilter", "extract filter limit", "gräns filter frånluft",
               "seuil filtre reprise", "soglia filtro ripresa", "grens filter afvoer"),
    845: words("Drehzahl Intensiv", "boost speed", "varvtal forcering", "vitesse boost",
               "velocità boost", "toerental boost"),
    846: words("Drehzahl Ferien", "holiday speed", "varvtal semester", "vitesse vacances",
               "velocità ferie", "toerental vakantie"),
    847: words("Drehzahl Nacht-Kühlung", "night cooling speed", "varvtal nattkyla",
               "vitesse rafraîch. nuit", "velocità raffresc. notte", "toerental nacht-koeling"),
    848: words("Alarm-Verzug", "alarm delay", "väntetid larm", "délai d'alarme",
               "ritardo allarme", "vertraging alarm"),
    849: words("Reset Fehler", "fault reset time", "återställ fel", "reset défaut",
               "reset guasto", "reset storing"),
    1037: words("Sollwert Zuluft", "supply air setpoint", "börvärde tilluft",
                "consigne soufflage", "setpoint mandata", "setpoint toevoer"),
    1038: words("Sollwert Abluft", "extract air setpoint", "börvärde frånluft",
                "consigne reprise", "setpoint ripresa", "setpoint afvoer"),
    1039: words("Sollwert Raum", "room setpoint", "börvärde rum", "consigne ambiante",
                "setpoint ambiente", "setpoint ruimte"),
    1040: words("Zuluft Minimum", "supply air minimum", "tilluft minimum", "soufflage minimum",
                "mandata minima", "toevoer minimum"),
    1041: words("Zuluft Maximum", "supply air maximum", "tilluft maximum", "soufflage maximum",
                "mandata massima", "toevoer maximum"),
    1042: words("Absenken ab", "reduction start", "sänkning start", "début réduction",
                "inizio riduzione", "begin verlaging"),
    1043: words("Absenken bis", "reduction end", "sänkning slut", "fin réduction",
                "fine riduzione", "einde verlaging"),
    1044: words("Sollwert Schiebung", "setpoint shift", "offset börvärde", "décalage consigne",
                "offset setpoint", "setpoint offset"),
    1045: words("Grenze Sommer", "summer limit", "gräns sommar", "seuil été", "soglia estate",
                "grens zomer"),
    1046: words("Grenze Winter", "winter limit", "gräns vinter", "seuil hiver", "soglia inverno",
                "grens winter"),
    1047: words("Start Nacht-Kühlung", "night cooling start", "nattkyla start",
                "début rafraîch. nuit", "inizio raffresc. notte", "start nacht-koeling"),
    1048: words("Nacht-Kühlung ab außen", "outdoor min. night cooling", "nattkyla min. ute",
                "rafraîch. nuit min. ext.", "raffresc. notte min. est.",
                "nacht-koeling bij buiten"),
    1049: words("Frost-Grenze Wasser", "water frost limit", "frostgräns vatten", "seuil gel eau",
                "soglia gelo acqua", "grens vorst water"),
    1050: words("Frost-Grenze WRG", "recovery frost limit", "frostgräns VVX",
                "seuil gel récup.", "soglia gelo recupero", "grens vorst WTW"),
    1051: words("Freigabe Kühlen außen", "cooling outdoor release", "kyla frigiven ute",
                "validation froid ext.", "abilit. freddo est.", "vrijgave koelen buiten"),
    1052: words("Freigabe Heizen außen", "heating outdoor release", "värme frigiven ute",
                "validation chaud ext.", "abilit. caldo est.", "vrijgave warmte buiten"),
    1053: words("Zuluft min. Kühlen", "supply min. cooling", "tilluft min. kyla",
                "soufflage min. froid", "mandata min. freddo", "toevoer min. koelen"),
    1065: words("Heizkurve Fußpunkt", "heating curve low", "kurva värme låg",
                "courbe chauffe basse", "curva caldo bassa", "stooklijn laag"),
    1066: words("Heizkurve Endpunkt", "heating curve high", "kurva värme hög",
                "courbe chauffe haute", "curva caldo alta", "stooklijn hoog"),
    1067: words("Taupunkt-Abstand", "dew point margin", "marginal daggpunkt", "marge point rosée",
                "margine punto rugiada", "marge dauwpunt"),
    1068: words("Alarm Raum max.", "room max. alarm", "larm rum max.", "alarme ambiante max.",
                "allarme ambiente max.", "alarm ruimte max."),
    1069: words("Alarm Raum min.", "room min. alarm", "larm rum min.", "alarme ambiante min.",
                "allarme ambiente min.", "alarm ruimte min."),
    1070: words("Alarm Zuluft max.", "supply max. alarm", "larm tilluft max.",
                "alarme soufflage max.", "allarme mandata max.", "alarm toevoer max."),
    1501: words("Alarm Zuluft min.", "supply min. alarm", "larm tilluft min.",
                "alarme soufflage min.", "allarme mandata min.", "alarm toevoer min."),
    1543: words("Drehzahl Zuluft", "supply fan speed", "varvtal tilluft", "vitesse soufflage",
                "velocità mandata", "toerental toevoer"),
    1544: words("Drehzahl Abluft", "extract fan speed", "varvtal frånluft", "vitesse reprise",
                "velocità ripresa", "toerental afvoer"),
    1545: words("Stellung Klappen", "damper position", "spjälläge", "position volet",
                "posizione serranda", "klepstand"),
    1566: words("Betriebsart", "operating mode", "driftläge", "mode de fonctionnement",
                "modo di funzionamento", "bedrijfsmodus"),
    1567: words("Ventilator-Stufe", "fan stage", "fläktsteg", "vitesse ventilateur",
                "stadio ventilatore", "stand ventilator"),
    1571: words("Serien-Nr. Regler", "controller serial number", "serienr. regulator",
                "n° de série régulateur", "matricola regolatore", "serienr. regelaar"),
}

# The operating mode (off, automatic, manual, service) of each driven part of
# the unit and of each function the controller runs: list registers 1502-1541.
FUNCTIONS = [
    words("Komfort", "comfort", "komfort", "confort", "comfort", "comfort"),
    words("Lüftung", "ventilation", "ventilation", "ventilation", "ventilazione", "ventilatie"),
    words("Heizen", "heating", "värme", "chauffage", "riscaldamento", "verwarmen"),
    words("Kühlen", "cooling", "kyla", "refroidissement", "raffreddamento", "koelen"),
    words("Befeuchtung", "humidification", "befuktning", "humidification", "umidificazione",
          "bevochtiging"),
    words("Nachtkühlung", "night cooling", "nattkyla", "rafraîch. nocturne", "raffresc. notturno",
          "nachtkoeling"),
    words("Intensiv Abluft", "extract boost", "forcering frånluft", "boost reprise",
          "boost ripresa", "boost afvoer"),
    words("Frostschutz", "frost protection", "frostskydd", "protection antigel", "antigelo",
          "vorstbeveiliging"),
    words("Intensivlüftung", "boost", "forcering", "boost", "boost", "boost"),
    words("Ferienprogramm", "holiday programme", "semesterprogram", "programme vacances",
          "programma ferie", "vakantieprogramma"),
    words("CO2-Regelung", "CO2 control", "CO2-reglering", "régulation CO2", "regolazione CO2",
          "CO2-regeling"),
    words("Druckregelung", "pressure control", "tryckreglering", "régulation pression",
          "regolazione pressione", "drukregeling"),
    words("Kompensation", "compensation", "kompensering", "compensation", "compensazione",
          "compensatie"),
    words("Sollwertschiebung", "setpoint shift", "börvärdesförskjutning", "décalage consigne",
          "spostamento setpoint", "setpointverschuiving"),
    words("Brandfall", "fire mode", "brandläge", "mode incendie", "modo incendio", "brandmodus"),
    words("Sammelalarm", "alarm relay", "summalarm", "relais d'alarme", "relè allarme",
          "alarmrelais"),
    words("Betriebsmeldung", "run signal", "driftsignal", "signal de marche",
          "segnale di marcia", "bedrijfssignaal"),
    words("Vorheizer", "preheater", "förvärmare", "préchauffage", "preriscaldo",
          "voorverwarmer"),
    words("Nachheizer", "reheater", "eftervärmare", "réchauffage", "postriscaldo",
          "naverwarmer"),
    words("Umluftklappe", "recirculation damper", "återluftsspjäll", "volet recyclage",
          "serranda ricircolo", "recirculatieklep"),
    words("Bypassklappe", "bypass damper", "förbigångsspjäll", "volet bypass",
          "serranda bypass", "bypassklep"),
    words("Entfeuchtung", "dehumidification", "avfuktning", "déshumidification",
          "deumidificazione", "ontvochtiging"),
    words("Elektroheizung", "electric heater", "elvärme", "chauffage électrique",
          "riscaldatore elettrico", "elektrische verwarming"),
    words("Wärmepumpe", "heat pump", "värmepump", "pompe à chaleur", "pompa di calore",
          "warmtepomp"),
    words("Abtauung", "defrost", "avfrostning", "dégivrage", "sbrinamento", "ontdooiing"),
    words("Filterüberwachung", "filter monitor", "filterövervakning", "surveillance filtres",
          "controllo filtri", "filterbewaking"),
    words("Kondensatpumpe", "condensate pump", "kondenspump", "pompe condensats",
          "pompa condensa", "condenspomp"),
    words("Nachlüften", "purge", "efterventilation", "balayage", "lavaggio", "naventilatie"),
    words("Zonenklappe", "zone damper", "zonspjäll", "volet de zone", "serranda di zona",
          "zoneklep"),
    words("Sommerbetrieb", "summer mode", "sommardrift", "mode été", "modo estate",
          "zomerbedrijf"),
]
MODE_OF = words("Modus {}", "{} mode", "driftläge {}", "mode {}", "modo {}", "modus {}")
MODE_REGISTERS = range(1502, 1542)

# Byte settings 1542 and 1546-1570 (beside the fan speeds, the damper, the
# mode and the fan stage): the output of each driven part set by hand, then
# the lower and upper limit of the first seven.
MANUAL_VALUE = words("Handwert {}", "manual {}", "{} hand", "forçage {}",
                     "forzatura {}", "manueel {}")
LOWER_LIMIT = words("Min. {}", "{} min.", "{} min.", "{} min.", "{} min.", "{} min.")
UPPER_LIMIT = words("Max. {}", "{} max.", "{} max.", "{} max.", "{} max.", "{} max.")
BYTE_REGISTERS = [1542] + [a for a in range(1546, 1571) if a not in (1566, 1567)]

# The controller's switches (coils) and its reports (discrete inputs).
COIL_NAMES = dict(zip([501, 502, 503, 504, 505, 506, 507, 509, 510, 511, 512], [
    words("Sommerbetrieb", "summer mode", "sommardrift", "mode été", "modo estate",
          "zomerbedrijf"),
    words("Handbetrieb", "manual operation", "manuell drift", "marche manuelle",
          "modo manuale", "handbediening"),
    words("Nachtkühlung ein", "night cooling on", "nattkyla på", "rafraîch. nuit actif",
          "raffresc. notte attivo", "nachtkoeling aan"),
    words("Intensivlüftung ein", "boost on", "forcering på", "boost actif", "boost attivo",
          "boost aan"),
    words("Ferienbetrieb", "holiday mode", "semesterdrift", "mode vacances", "modo ferie",
          "vakantiebedrijf"),
    words("Alarme quittieren", "acknowledge alarms", "kvittera larm", "acquitter alarmes",
          "tacitare allarmi", "alarmen bevestigen"),
    words("Filterzeit rücksetzen", "reset filter time", "nollställ filtertid",
          "remise à zéro filtre", "azzera tempo filtro", "filtertijd resetten"),
    words("Freigabe Heizen", "heating enabled", "värme frigiven", "chauffage validé",
          "caldo abilitato", "verwarmen vrijgegeven"),
    words("Freigabe Kühlen", "cooling enabled", "kyla frigiven", "froid validé",
          "freddo abilitato", "koelen vrijgegeven"),
    words("Freigabe WRG", "recovery enabled", "återvinning frigiven", "récup. validée",
          "recupero abilitato", "terugwinning vrijgegeven"),
    words("Freigabe Befeuchter", "humidifier enabled", "befuktare frigiven",
          "humidificateur validé", "umidificatore abilitato", "bevochtiger vrijgegeven"),
]))
DISCRETE_NAMES = dict(zip([3, 4, 5, 6] + list(range(321, 331)), [
    words("Zuluftventilator ein", "supply fan on", "tilluftsfläkt på", "ventil. soufflage actif",
          "ventil. mandata attivo", "toevoerventilator aan"),
    words("Abluftventilator ein", "extract fan on", "frånluftsfläkt på", "ventil. reprise actif",
          "ventil. ripresa attivo", "afvoerventilator aan"),
    words("Störung Zuluftventilator", "supply fan fault", "fel tilluftsfläkt",
          "défaut ventil. soufflage", "guasto ventil. mandata", "storing toevoerventilator"),
    words("Störung Abluftventilator", "extract fan fault", "fel frånluftsfläkt",
          "défaut ventil. reprise", "guasto ventil. ripresa", "storing afvoerventilator"),
    words("Brandalarm", "fire alarm", "brandlarm", "alarme incendie", "allarme incendio",
          "brandalarm"),
    words("Rauchmelder", "smoke detector", "rökdetektor", "détecteur de fumée",
          "rilevatore di fumo", "rookmelder"),
    words("Externer Stopp", "external stop", "externt stopp", "arrêt externe", "arresto esterno",
          "externe stop"),
    words("Externe Intensivlüftung", "external boost", "extern forcering", "boost externe",
          "boost esterno", "externe boost"),
    words("Anwesenheit", "presence", "närvaro", "présence", "presenza", "aanwezigheid"),
    words("Fensterkontakt", "window contact", "fönsterkontakt", "contact fenêtre",
          "contatto finestra", "raamcontact"),
    words("Frostthermostat", "frost thermostat", "frosttermostat", "thermostat antigel",
          "termostato antigelo", "vorstthermostaat"),
    words("Druckwächter Zuluft", "supply pressure switch", "tryckvakt tilluft",
          "pressostat soufflage", "pressostato mandata", "drukschakelaar toevoer"),
    words("Druckwächter Abluft", "extract pressure switch", "tryckvakt frånluft",
          "pressostat reprise", "pressostato ripresa", "drukschakelaar afvoer"),
    words("Leckagemelder", "leak detector", "läckagevakt", "détecteur de fuite",
          "rilevatore perdite", "lekdetector"),
]))
# Discrete inputs 601-720 report on the components a block of twelve per
# report; the last two sum them up.
REPORT_FIRST = 601
COLLECTIVE = {721: words("Sammelstörung", "collective fault", "summalarm fel",
                         "défaut général", "guasto generale", "verzamelstoring"),
              722: words("Sammelwarnung", "collective warning", "summalarm varning",
                         "alerte générale", "avviso generale", "verzamelwaarschuwing")}


def temperature_names():
    """The 50 temperatures of the input registers, in address order: every
    place's value, then every place's lowest and highest of the day."""
    names = [composed(kind, place) for kind in TEMPERATURE_KINDS for place in TEMPERATURE_PLACES]
    return names[:50]


def report_name(address):
    if address in COLLECTIVE:
        return COLLECTIVE[address]
    report, component = divmod(address - REPORT_FIRST, len(COMPONENTS))
    return composed(REPORTS[report], COMPONENTS[component])


def byte_name(address):
    n = BYTE_REGISTERS.index(address)
    if n < len(DRIVEN):
        return composed(MANUAL_VALUE, DRIVEN[n])
    n -= len(DRIVEN)
    limits = LOWER_LIMIT if n < 7 else UPPER_LIMIT
    return composed(limits, DRIVEN[n % 7])


def holding_name(address):
    if address in HOLDING_NAMES:
        return {lang: capitalised(text) for lang, text in HOLDING_NAMES[address].items()}
    if address in MODE_REGISTERS:
        return composed(MODE_OF, (DRIVEN + FUNCTIONS)[address - MODE_REGISTERS[0]])
    if address in BYTE_REGISTERS:
        return byte_name(address)
    return None


def input_name(address, temperatures):
    if address in NAMED_COMPONENTS:
        return composed(COMPONENT_NAME, NAMED_COMPONENTS[address])
    if address in INPUT_NAMES:
        return {lang: capitalised(text) for lang, text in INPUT_NAMES[address].items()}
    return temperatures.get(address)


def bit_name(kind, address):
    names = COIL_NAMES if kind == "coil" else DISCRETE_NAMES
    if address in names:
        return {lang: capitalised(text) for lang, text in names[address].items()}
    if kind == "discrete" and address >= REPORT_FIRST:
        return report_name(address)
    return None
