#!/usr/bin/env bash
# Benchmark of the generation run against what the database itself needs to read its data.
#
#   bash bench/run.sh BUILD_DIR [options]
#
# Measures, in one invocation, on the demo installation (built once per scale and kept in
# bench/cache/):
#   - the floor: the run's source statements and the two grouped statements of the trial
#     balance, run by isql-fb with the output thrown away;
#   - the full run (sigap-ro-cli gerar, all entities, all groups): wall and CPU time, peak
#     resident memory, records and bytes written, each file's time;
#   - the per-record queries a literal implementation would send (ten per budget line of
#     the expense balance, three account lookups per rubrica, one entity read per creditor),
#     run by isql-fb, beside the time of our file;
#   - the same run in the desktop generation window (sigap-ro-telas, offscreen platform);
#   - the trial balance computation (sigap-ro-cli balancete) against its two statements, and
#     the inconsistency checks of the computed trial balance against theirs;
#   - the general ledger of the account with the most postings (sigap-ro-cli razao), as CSV
#     against its two statements, and as PDF (time and peak memory);
#   - the month's read-only verification (sigap-ro-cli verificar) against a generation plus
#     a joint trial balance, and the comparison of two full generations (sigap-ro-cli
#     comparar) against xmllint parsing both folders' files;
#   - growth: the full run at several scales, time per 1,000 records.
# Every figure is the median of --reps runs after one warm-up run; every ratio compares
# figures of the same invocation. Prints a Markdown report and writes it to
# BUILD_DIR/bench/last-results.md (or --out FILE); the tracked bench/last-results.md changes
# only when that file is copied over it.
#
# Options:
#   --smoke           scale 1, one run, no warm-up, no verdicts; report to a temporary file
#                     (keeps the harness working; used by the tests)
#   --scale N         scale of the main measurements (default 100)
#   --growth "A B C"  scales of the growth measurement (default "10 30 100")
#   --reps N          measured runs per figure (default 3)
#   --entity EE       entity of the creditor comparison (default 01)
#   --installation D  measure an existing installation (folder with Zelt.ini) instead of
#                     the demo; no growth measurement
#   --out FILE        where to write the report
#
# Needs bash, coreutils, awk, isql-fb (firebird3.0-utils), /usr/bin/time (package time) and
# xmllint (libxml2-utils; without it the comparison has no figure to be set against).
# The embedded engine opens a database file for one process at a time: every command below
# runs after the previous one has ended.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)

die() { echo "bench: $*" >&2; exit 1; }
note() { echo "bench: $*" >&2; }

[ $# -ge 1 ] || die "usage: bash bench/run.sh BUILD_DIR [--smoke] [--scale N] [--growth \"A B C\"] [--reps N] [--entity EE] [--installation DIR] [--out FILE]"
build=$1; shift
smoke=0; scale=100; growth="10 30 100"; reps=3; entity=01; installation=""; out=""
while [ $# -gt 0 ]; do
    case $1 in
        --smoke) smoke=1 ;;
        --scale) scale=${2:?}; shift ;;
        --growth) growth=${2:?}; shift ;;
        --reps) reps=${2:?}; shift ;;
        --entity) entity=${2:?}; shift ;;
        --installation) installation=${2:?}; shift ;;
        --out) out=${2:?}; shift ;;
        *) die "unknown option: $1" ;;
    esac
    shift
done
if [ "$smoke" = 1 ]; then
    scale=1; growth=1; reps=1
fi
case $reps in ''|*[!0-9]*|0) die "--reps needs a positive number" ;; esac

case $build in /*) ;; *) build=$root/$build ;; esac
cli=$build/bin/sigap-ro-cli
[ -x "$cli" ] || die "$cli not found: run make build first"
telas=$build/bin/sigap-ro-telas
[ -x "$telas" ] || die "$telas not found: run make build first"
isql=$(command -v isql-fb || true)
[ -n "$isql" ] || die "isql-fb not found (package firebird3.0-utils)"
[ -x /usr/bin/time ] || die "/usr/bin/time not found (package time)"

work=$(mktemp -d "${TMPDIR:-/tmp}/sigap-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -n "$out" ] || { if [ "$smoke" = 1 ]; then out=$work/results.md; else out=$build/bench/last-results.md; fi; }
mkdir -p "$(dirname "$out")"

# ---------------------------------------------------------------------------------------
# Installations

cache=$here/cache
# The demo's content depends on its generator: a cached installation is kept per scale and
# per version of the generator's sources.
demo_key() {
    { find "$root/tools/demo" -type f -print0 | sort -z | xargs -0 cat
      cat "$root"/src/cli/demo*.cpp 2>/dev/null || true; } | cksum | awk '{print $1}'
}

# Prints the folder of the demo installation at scale $1, building it when missing.
installation_for() {
    local e=$1 dir t0 t1
    if [ "$smoke" = 1 ]; then
        dir=$work/demo-$e
    else
        dir=$cache/escala-$e-$(demo_key)
    fi
    if [ ! -f "$dir/.bench-ok" ]; then
        rm -rf "$dir"
        mkdir -p "$(dirname "$dir")"
        note "building the demo installation at scale $e in $dir"
        t0=$(date +%s%N)
        "$cli" demo "$dir" --escala "$e" >"$work/demo.log" 2>&1 \
            || { cat "$work/demo.log" >&2; die "sigap-ro-cli demo failed at scale $e"; }
        t1=$(date +%s%N)
        echo $(( (t1 - t0) / 1000000 )) >"$dir/.bench-created-ms"
        touch "$dir/.bench-ok"
    fi
    echo "$dir"
}

ini_of() {
    local f
    f=$(find "$1" -maxdepth 1 -iname zelt.ini | head -n 1)
    [ -n "$f" ] || die "no Zelt.ini in $1"
    echo "$f"
}

# The database file of an installation: the one file of the exercise under the folder.
fdb_of() {
    local f n
    f=$(find "$1" -type f -iname 'zelt*.fdb' | sort)
    n=$(printf '%s\n' "$f" | grep -c . || true)
    [ "$n" = 1 ] || die "expected one ZELT<year>.FDB under $1, found $n"
    echo "$f"
}

# ---------------------------------------------------------------------------------------
# Measuring

# run_timed LABEL OKSTATUSES CMD...: runs CMD once with stdout to $work/LABEL.out and
# stderr to $work/LABEL.err; appends "wall_ms cpu_ms maxrss_kb" to $work/LABEL.times.
run_timed() {
    local label=$1 ok=$2 t0 t1 status=0 line
    shift 2
    t0=$(date +%s%N)
    /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "$@" >"$work/$label.out" 2>"$work/$label.err" || status=$?
    t1=$(date +%s%N)
    case " $ok " in
        *" $status "*) ;;
        *) tail -n 20 "$work/$label.err" >&2; die "$label: exit status $status from: $*" ;;
    esac
    line=$(tail -n 1 "$work/time.txt")
    echo "$line" | awk -v wall=$(( (t1 - t0) / 1000000 )) \
        '{ printf "%d %d %d\n", wall, ($1 + $2) * 1000 + 0.5, $3 }' >>"$work/$label.times"
}

# measure LABEL OKSTATUSES CMD...: one warm-up run (not in smoke mode), then $reps runs.
# A PREPARE function, when defined as prepare_LABEL, runs before each of them, untimed.
measure() {
    local label=$1 i
    rm -f "$work/$label.times"
    if [ "$smoke" = 0 ]; then
        hook "$label"
        run_timed "$label.warmup" "$2" "${@:3}"
    fi
    for i in $(seq 1 "$reps"); do
        hook "$label"
        run_timed "$label" "$2" "${@:3}"
        after "$label" "$i"
    done
}
hook() { if declare -F "prepare_$1" >/dev/null; then "prepare_$1"; fi; }
after() { if declare -F "after_$1" >/dev/null; then "after_$1" "$2"; fi; }

# Median of the numbers on stdin.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "NaN"; exit }
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# field LABEL N: median of column N (1 wall ms, 2 cpu ms, 3 peak RSS kB) of LABEL's runs.
field() { awk -v n="$2" '{ print $n }' "$work/$1.times" | median; }

# isql on the installation's database, stopping at the first failing statement.
isql_run() { "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$1"; }

# The file table of gerar --tempos: name, records, time in ms of each row.
file_table() {
    awk '$5 == "Kb" && $2 ~ /^[0-9]+$/ && $6 ~ /^[0-9]+$/ { print $1, $2, $6 }' "$1"
}

# Per file, in the order of the run: its records and its median time over the runs of LABEL
# (tables LABEL.files.1, LABEL.files.2, ...).
file_medians() {
    local label=$1 name records t
    while read -r name records _; do
        t=$(cat "$work/$label".files.* | awk -v n="$name" '$1 == n { print $3 }' | median)
        echo "$name $records $t"
    done <"$work/$label.files.1"
}

# Statement following the comment "/* TITLE */" in the consultas script; status 1 when the
# script has none (a file this build does not generate).
statement() {
    awk -v m="/* $1 */" '$0 == m { getline; print; found = 1; exit } END { exit !found }' "$floor"
}

# Every statement following the comment "/* TITLE */" in script $2 (default: the run's
# script with the statements files read once in place of per-record queries).
statements() {
    awk -v m="/* $1 */" '$0 == m { getline; print }' "${2:-$consultas}"
}

# Column COLUMN of every row of a statement (one value a line), read with isql's list mode.
column_values() {
    { echo "SET LIST ON;"; echo "$2"; } >"$work/list.sql"
    isql_run "$work/list.sql" >"$work/list.out" || die "isql failed on: $2"
    awk -v c="$1" '$1 == c { v = $0; sub(/^[^ ]+ +/, "", v); sub(/ +$/, "", v); print v }' "$work/list.out"
}

lines() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }
fmt_ms() { awk -v v="$1" 'BEGIN { if (v == "NaN" || v == "") print "-"; else if (v < 10) printf "%.1f", v; else printf "%.0f", v }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0 || a == "NaN" || b == "NaN") print "-"; else printf "%.2f", a / b }'; }
verdict() { # verdict VALUE OP LIMIT
    if [ "$smoke" = 1 ]; then echo "not judged (smoke)"; return; fi
    awk -v v="$1" -v op="$2" -v l="$3" 'BEGIN { if (v == "-" || v == "NaN") { print "no figure"; exit }
        ok = (op == "<=") ? (v + 0 <= l + 0) : (v + 0 >= l + 0); print ok ? "met" : "NOT met" }'
}

# ---------------------------------------------------------------------------------------
# Main installation

if [ -n "$installation" ]; then
    dir=$(cd "$installation" && pwd)
    growth=""
    created_note="existing installation $dir"
else
    dir=$(installation_for "$scale")
    created_note="demo at scale $scale, created in $(cat "$dir/.bench-created-ms") ms (not counted)"
fi
ini=$(ini_of "$dir")
fdb=$(fdb_of "$dir")
note "installation: $dir"

consultas=$work/consultas.sql
"$cli" consultas --mes 12 --ini "$ini" >"$consultas" || die "sigap-ro-cli consultas failed"
# The floor: source statements and trial balance statements, without the statements some
# files read once in place of per-record queries ("APOIO"), which are the program's choice,
# and without what recalculating the trial balance by itself reads besides ("RECALCULO").
floor=$work/floor.sql
awk '/^\/\* (APOIO|RECALCULO) / { getline; next } { print }' "$consultas" >"$floor"
exercicio=$(column_values MEXER "SELECT MEXER FROM CADCLI;" | head -n 1)
[ -n "$exercicio" ] || die "no exercise in CADCLI"

# shape LABEL: the size of the installation of $fdb, one "NAME count" a line in
# $work/shape_LABEL: budget lines, units, functions, revenue lines, accounts of the court's
# chart with postings (per entity), accounts of the chart, bank accounts, creditors.
shape() {
    { echo "SET LIST ON;"
      echo "SELECT (SELECT COUNT(*) FROM DESDIS WHERE EXTRA = 'N') AS LINHAS,"
      echo " (SELECT COUNT(*) FROM TABORGAO) AS UNIDADES,"
      echo " (SELECT COUNT(DISTINCT FUNCAO) FROM DESDIS WHERE EXTRA = 'N') AS FUNCOES,"
      echo " (SELECT COUNT(*) FROM RECDIS WHERE EXTRA = 'N') AS RECEITAS,"
      echo " (SELECT COUNT(*) FROM (SELECT DISTINCT UG, BALCO FROM CONDIA_TCE)) AS CONTAS,"
      echo " (SELECT COUNT(*) FROM CONPLA_TCE) AS PLANO,"
      echo " (SELECT COUNT(*) FROM DESCON) AS BANCOS,"
      echo " (SELECT COUNT(*) FROM DESFOR) AS CREDORES FROM RDB\$DATABASE;"; } >"$work/shape.sql"
    isql_run "$work/shape.sql" | awk 'NF == 2 { print $1, $2 }' >"$work/shape_$1"
}
shape_of() { awk -v k="$2" '$1 == k { print $2; found = 1 } END { if (!found) print "-" }' "$work/shape_$1"; }
shape main

# What isql costs before any statement (start, attach, detach): taken off the literal
# per-record figures, which are set beside times measured inside the program.
echo 'SELECT 1 FROM RDB$DATABASE;' >"$work/empty.sql"
measure isql_start 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/empty.sql"
net() { awk -v a="$(field "$1" 1)" -v b="$(field isql_start 1)" 'BEGIN { v = a - b; print (v < 0 ? 0 : v) }'; }

# 1. Floor.
note "floor: source statements and trial balance statements by isql"
measure floor 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$floor"

# 2. Full run, and the same run in the desktop generation window (Qt's offscreen platform):
# what the window's progress painting adds to the run. The two alternate, run after run, so
# that both meet the same machine.
note "full run: gerar --mes 12, all entities, all groups"
# Runs that write files start with the previous run's files gone and written back to disk,
# so that no run pays for the write-back of another's half a gigabyte.
fresh_folder() { rm -rf "$@"; sync; mkdir -p "$@"; }
prepare_full() { fresh_folder "$work/out" "$work/out-d" "$work/shots"; }
prepare_desktop() { prepare_full; }
after_full() {
    file_table "$work/full.out" >"$work/full.files.$1"
    find "$work/out" -type f -printf '%s\n' | awk '{ s += $1; if ($1 > m) m = $1 } END { print s + 0, m + 0 }' \
        >"$work/full.bytes"
}
full_cmd=("$cli" gerar --mes 12 --pasta "$work/out" --ini "$ini" --tempos)
note "desktop run: the generation window on the offscreen platform, alternating with the full run"
desktop_cmd=(env QT_QPA_PLATFORM=offscreen "$telas" "$ini" "$work/out-d" "$work/shots" --so-geracao)
rm -f "$work/full.times" "$work/desktop.times"
if [ "$smoke" = 0 ]; then
    prepare_full; run_timed full.warmup "0 1" "${full_cmd[@]}"
    prepare_desktop; run_timed desktop.warmup 0 "${desktop_cmd[@]}"
fi
for i in $(seq 1 "$reps"); do
    prepare_full; run_timed full "0 1" "${full_cmd[@]}"; after_full "$i"
    prepare_desktop; run_timed desktop 0 "${desktop_cmd[@]}"
done
desktop_ms() { if [ -f "$work/desktop.times" ]; then field desktop 1; else echo NaN; fi; }
file_medians full >"$work/full.files"
[ -s "$work/full.files" ] || die "gerar printed no file table"
records=$(awk '{ s += $2 } END { print s + 0 }' "$work/full.files")
read -r bytes largest <"$work/full.bytes"
# The per-record queries alone of family $1 (its literal script without the source statement).
per_record_ms() { net "queries_$1"; }
# What the program sends in their place, per file: the script ran them $repeat_X times (a
# statement of a few milliseconds is lost in isql's start otherwise); at least 0.1 ms.
lookups_ms() {
    awk -v a="$(net "ours_$1")" -v n="$(cat "$work/ours_$1.repeat")" 'BEGIN { v = a / n; print (v < 0.1 ? 0.1 : v) }'
}
file_ms() { awk -v n="$1" '$1 == n { print $3; found = 1 } END { if (!found) print "NaN" }' "$2"; }
file_records() { awk -v n="$1" '$1 == n { print $2; found = 1 } END { if (!found) print 0 }' "$2"; }

# 3. Per-record queries of a literal implementation.
sq() { printf '%s' "$1" | sed "s/'/''/g"; }
m=12; y=$(sq "$exercicio")

# source_and_lookups LABEL FILE SCRIPT REPEAT: the file's source statement alone, and the
# statements the program reads once in its place of per-record queries, each by isql.
source_and_lookups() {
    statement "ARQUIVO $2" >"$work/src_$1.sql"
    measure "src_$1" 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/src_$1.sql"
    statements "APOIO $2" "$3" >"$work/ours_$1.once.sql"
    [ -s "$work/ours_$1.once.sql" ] || echo 'SELECT 1 FROM RDB$DATABASE;' >"$work/ours_$1.once.sql"
    for _ in $(seq 1 "$4"); do cat "$work/ours_$1.once.sql"; done >"$work/ours_$1.sql"
    echo "$4" >"$work/ours_$1.repeat"
    measure "ours_$1" 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/ours_$1.sql"
}

# literal_despesa LABEL: the expense balance's source statement and our grouped statements
# against the ten queries per budget line of a literal implementation, on the installation of
# $fdb (statements of $consultas and $floor); its lines listed in $work/fichas_LABEL.
literal_despesa() {
    local l=$1 sql
    sql=$(statement "ARQUIVO BALANCETEDESPESA.XML" || true)
    if [ -n "$sql" ]; then
        source_and_lookups "$l" BALANCETEDESPESA.XML "$consultas" 1
        column_values FICHA "$sql" >"$work/fichas_$l"
        {
            echo "$sql"
            awk -v m="$m" -v y="$y" '
                function alt(cond, f) {
                    return "SELECT COALESCE(SUM(B.VALOR),0) AS VALOR FROM DESDIS A INNER JOIN DESALD B ON B.FICHA = A.FICHA WHERE " \
                        cond " AND EXTRACT(MONTH FROM B.DTLAN) <= '\''" m "'\'' AND EXTRACT(YEAR FROM B.DTLAN) = '\''" y \
                        "'\'' AND A.FICHA = '\''" f "'\'';"
                }
                function mov(sum, table, date, f) {
                    return "SELECT COALESCE(SUM(A." sum "),0) AS VALOR FROM " table " A WHERE EXTRACT(MONTH FROM A." date \
                        ") <= '\''" m "'\'' AND EXTRACT(YEAR FROM A." date ") = '\''" y "'\'' AND A.FICHA = '\''" f "'\'';"
                }
                { f = $0; gsub(/'\''/, "'\'''\''", f)
                  print alt("(A.DOTAC = 0 or A.ESPECIAL = '\''OR'\'')", f)
                  print alt("A.DOTAC <> 0 AND A.ESPECIAL = '\''ES'\''", f)
                  print alt("A.DOTAC <> 0 AND A.ESPECIAL = '\''EX'\''", f)
                  print alt("B.VALOR < 0", f)
                  print alt("B.IE > 5 AND B.VALOR > 0", f)
                  print alt("B.IE > 5 AND B.VALOR < 0", f)
                  print mov("VADEM", "DESPES", "DATAE", f)
                  print mov("VADEM", "VIEWLIQ", "DATAE", f)
                  print mov("VAPAG", "VIEWVAPAG", "DTPAG", f)
                  print "SELECT COALESCE(SUM(A.VALOR),0) AS VALOR FROM COTAS A WHERE A.MES = '\''" m "'\'' AND A.FICHA = '\''" f "'\'';" }
            ' "$work/fichas_$l"
        } >"$work/literal-$l.sql"
        measure "literal_$l" 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/literal-$l.sql"
        tail -n +2 "$work/literal-$l.sql" >"$work/queries-$l.sql" # the per-record queries alone
        measure "queries_$l" 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/queries-$l.sql"
    fi
}

note "literal queries: expense balance (ten per budget line)"
literal_despesa despesa

note "literal queries: rubrica (three account lookups per record)"
rubrica_sql=$(statement "ARQUIVO RUBRICADESPESA.XML" || true)
if [ -n "$rubrica_sql" ]; then
    source_and_lookups rubrica RUBRICADESPESA.XML "$consultas" 50
    column_values RUBCODIGORUBRICA "$rubrica_sql" >"$work/rubricas"
    {
        echo "$rubrica_sql"
        # The stored code: its digits ("0" when none), completed with zeros to 15.
        awk '{ v = $0; if (v == "<null>") v = ""; gsub(/[^0-9]/, "", v); if (v == "") v = "0"
               while (length(v) < 15) v = v "0"
               q = "SELECT * FROM CONPLA_TCE WHERE BALCO = '\''3" substr(v, 1, 14) "'\'';"
               print q; print q; print q }' "$work/rubricas"
    } >"$work/literal-rubrica.sql"
    measure literal_rubrica 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/literal-rubrica.sql"
    tail -n +2 "$work/literal-rubrica.sql" >"$work/queries-rubrica.sql" # the per-record queries alone
    measure queries_rubrica 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/queries-rubrica.sql"
fi

note "creditor file of entity $entity, and its literal queries (one entity read per record)"
credor_sql=$(statement "ARQUIVO CREDOR.XML" || true)
if [ -n "$credor_sql" ]; then
    "$cli" consultas --mes 12 --entidade "$entity" --ini "$ini" >"$work/consultas-e.sql" \
        || die "sigap-ro-cli consultas --entidade $entity failed"
    source_and_lookups credor CREDOR.XML "$work/consultas-e.sql" 50
    prepare_credor() { fresh_folder "$work/out-e"; }
    after_credor() { file_table "$work/credor.out" >"$work/credor.files.$1"; }
    measure credor "0 1" "$cli" gerar --mes 12 --entidade "$entity" --grupos complementares \
        --pasta "$work/out-e" --ini "$ini" --tempos
    file_medians credor >"$work/credor.files"
    credores=$(file_records CREDOR.XML "$work/credor.files")
    {
        echo "$credor_sql"
        awk -v n="$credores" -v e="$entity" 'BEGIN { for (i = 0; i < n; i++) print "select * from tabempresa where empresa = " e ";" }'
    } >"$work/literal-credor.sql"
    measure literal_credor 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/literal-credor.sql"
    tail -n +2 "$work/literal-credor.sql" >"$work/queries-credor.sql" # the per-record queries alone
    measure queries_credor 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/queries-credor.sql"
fi

# 4. Trial balance.
note "trial balance: balancete --periodo 12 --tipo 1 against its two statements"
{ statement "BALANCETE ABERTURA" && statement "BALANCETE MOVIMENTO"; } >"$work/balancete.sql" \
    || die "the consultas script lacks the trial balance statements"
measure balancete_sql 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/balancete.sql"
# The command also checks for accounts missing from the chart before and for postings on
# synthetic accounts after: its whole reading is the grouped statements and those checks'.
{ statements "RECALCULO CONTAS DO PLANO" && statements "RECALCULO CONTAS LANCADAS"
  cat "$work/balancete.sql"; statements "RECALCULO LANCAMENTOS EM TITULOS"; } >"$work/recalculo.sql"
[ "$(lines "$work/recalculo.sql")" = 5 ] || die "the consultas script lacks the recalculation's checks"
measure recalculo_sql 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/recalculo.sql"
measure balancete 0 "$cli" balancete --periodo 12 --tipo 1 --ini "$ini"

# The inconsistency checks of the trial balance just computed, against their statements (the
# totals shown and the checks' own), each side a whole process run.
note "inconsistency checks: inconsistencias --periodo 12 --tipo 1 against their statements"
"$cli" consultas --mes 12 --inconsistencias 1 --ini "$ini" >"$work/consultas-inc.sql" \
    || die "sigap-ro-cli consultas --inconsistencias failed"
awk '/^\/\* INCONSISTENCIAS / { getline; print }' "$work/consultas-inc.sql" >"$work/inconsistencias.sql"
[ "$(lines "$work/inconsistencias.sql")" -ge 2 ] || die "the consultas script lacks the inconsistency statements"
# (runs of a few tens of milliseconds: more of them, for a steadier median)
main_reps=$reps; [ "$smoke" = 1 ] || reps=$((reps < 9 ? 9 : reps))
measure inconsistencias_sql 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/inconsistencias.sql"
measure inconsistencias "0 1" "$cli" inconsistencias --periodo 12 --tipo 1 --ini "$ini"
reps=$main_reps

# 5. General ledger of the account with the most postings, whole exercise: the CSV against
# its two statements, and the PDF report (thousands of pages at scale 100).
note "general ledger: razao of the account with the most postings"
conta_razao=$(column_values BALCO "SELECT FIRST 1 BALCO FROM CONDIA_TCE GROUP BY BALCO ORDER BY COUNT(*) DESC, BALCO;" | head -n 1)
[ -n "$conta_razao" ] || die "no postings in CONDIA_TCE"
lancamentos_razao=$(column_values N "SELECT COUNT(*) N FROM CONDIA_TCE WHERE BALCO = '$(sq "$conta_razao")';" | head -n 1)
"$cli" consultas --mes 12 --razao "$conta_razao" --ini "$ini" >"$work/consultas-razao.sql" \
    || die "sigap-ro-cli consultas --razao failed"
{ statements "RAZAO SALDO ANTERIOR" "$work/consultas-razao.sql"
  statements "RAZAO LANCAMENTOS" "$work/consultas-razao.sql"; } >"$work/razao.sql"
[ "$(lines "$work/razao.sql")" = 2 ] || die "the consultas script lacks the ledger statements"
measure razao_sql 0 "$isql" -b -q -u QVRZELT8 -p kobu "$fdb" -i "$work/razao.sql"
measure razao 0 "$cli" razao --conta "$conta_razao" --ini "$ini"
prepare_razao_pdf() { rm -f "$work/razao.pdf"; }
measure razao_pdf 0 "$cli" razao --conta "$conta_razao" --pdf "$work/razao.pdf" --ini "$ini"
paginas_razao=$( (pdfinfo "$work/razao.pdf" 2>/dev/null || true) | awk '$1 == "Pages:" { print $2 }')

# 6. The month's verification and the comparison of two generations.
note "verification: verificar --mes 12"
measure verificar "0 1 2" "$cli" verificar --mes 12 --ini "$ini"
note "comparison: two full generations (months 12 and 11) compared, and parsed by xmllint"
fresh_folder "$work/gen-12" "$work/gen-11"
"$cli" gerar --mes 12 --pasta "$work/gen-12" --ini "$ini" >"$work/gen-12.log" 2>&1 || [ $? = 1 ] \
    || die "gerar --mes 12 for the comparison failed"
"$cli" gerar --mes 11 --pasta "$work/gen-11" --ini "$ini" >"$work/gen-11.log" 2>&1 || [ $? = 1 ] \
    || die "gerar --mes 11 for the comparison failed"
comparar_bytes=$(find "$work/gen-12" "$work/gen-11" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
measure comparar "0 1" "$cli" comparar "$work/gen-11" "$work/gen-12"
xmllint_bin=$(command -v xmllint || true)
if [ -n "$xmllint_bin" ]; then
    measure xmllint 0 "$xmllint_bin" --noout --huge "$work"/gen-12/* "$work"/gen-11/*
fi
xmllint_ms() { if [ -f "$work/xmllint.times" ]; then field xmllint 1; else echo NaN; fi; }
rm -rf "$work/gen-12" "$work/gen-11"

# 6. Growth. The scales' runs are interleaved (10, 30, 100, 10, 30, 100, ...), so that
# the time per record of every scale meets the same machine: on a shared machine the speed
# drifts over the minutes an invocation takes, and runs far apart in time would compare the
# drift. The main scale is run again here for that reason.
growth_rows=()
if [ -n "$growth" ]; then
    for e in $growth; do
        g_label=growth_$e
        if [ "$e" = "$scale" ]; then
            gdir=$dir
        else
            gdir=$(installation_for "$e")
            # the expense balance against its literal queries at this scale too
            note "growth: expense balance against its literal queries at scale $e"
            main_fdb=$fdb; main_consultas=$consultas; main_floor=$floor
            fdb=$(fdb_of "$gdir"); consultas=$work/consultas_$e.sql; floor=$work/floor_$e.sql
            "$cli" consultas --mes 12 --ini "$(ini_of "$gdir")" >"$consultas" || die "sigap-ro-cli consultas failed"
            awk '/^\/\* (APOIO|RECALCULO) / { getline; next } { print }' "$consultas" >"$floor"
            shape "$g_label"
            literal_despesa "despesa_$e"
            fdb=$main_fdb; consultas=$main_consultas; floor=$main_floor
        fi
        eval "growth_ini_$e=\$(ini_of \"\$gdir\")"
        eval "after_$g_label() { file_table \"\$work/$g_label.out\" >\"\$work/$g_label.files.\$1\";
            find \"\$work/out\" -type f -printf '%s\n' | awk '{ s += \$1; if (\$1 > m) m = \$1 } END { print s + 0, m + 0 }' >\"\$work/$g_label.bytes\"; }"
        rm -f "$work/$g_label.times"
    done
    note "growth: full runs at scales $growth, interleaved"
    growth_run() { # growth_run SCALE LABEL [REP]
        local ini_var=growth_ini_$1
        fresh_folder "$work/out"
        run_timed "$2" "0 1" "$cli" gerar --mes 12 --pasta "$work/out" --ini "${!ini_var}" --tempos
        [ -z "${3:-}" ] || "after_$2" "$3"
    }
    if [ "$smoke" = 0 ]; then
        for e in $growth; do growth_run "$e" "growth_$e.warmup"; done
    fi
    for i in $(seq 1 "$reps"); do
        for e in $growth; do growth_run "$e" "growth_$e" "$i"; done
    done
    for e in $growth; do
        g_label=growth_$e
        file_medians "$g_label" >"$work/$g_label.files"
        g_records=$(awk '{ s += $2 } END { print s + 0 }' "$work/$g_label.files")
        read -r g_bytes g_largest <"$work/$g_label.bytes"
        if [ "$e" = "$scale" ]; then g_shape=main; g_despesa=despesa; else g_shape=$g_label; g_despesa=despesa_$e; fi
        g_ratio=-
        if [ -f "$work/literal_$g_despesa.times" ]; then
            g_ratio=$(ratio "$(per_record_ms "$g_despesa")" "$(lookups_ms "$g_despesa")")
        fi
        growth_rows+=("$e $(field "$g_label" 1) $g_records $(field "$g_label" 3) $g_largest $(shape_of "$g_shape" LINHAS) $(shape_of "$g_shape" RECEITAS) $(shape_of "$g_shape" CONTAS) $g_ratio")
    done
fi

# ---------------------------------------------------------------------------------------
# Report

floor_ms=$(field floor 1)
full_ms=$(field full 1)
full_cpu=$(field full 2)
full_rss=$(field full 3)
rss_mb=$(awk -v k="$full_rss" 'BEGIN { printf "%.1f", k / 1024 }')

{
    echo "# Benchmark results"
    echo
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -m), $(nproc) CPU; $created_note."
    echo "Medians of $reps run(s)$([ "$smoke" = 1 ] && echo ", no warm-up (smoke run: figures not judged)" || echo " after one warm-up run")."
    echo
    echo "## Shape of the installation"
    echo
    echo "| budget lines | budget units | functions | revenue lines | accounts with postings (entity, account) | accounts of the chart | bank accounts | creditors |"
    echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
    echo "| $(shape_of main LINHAS) | $(shape_of main UNIDADES) | $(shape_of main FUNCOES) | $(shape_of main RECEITAS) | $(shape_of main CONTAS) | $(shape_of main PLANO) | $(shape_of main BANCOS) | $(shape_of main CREDORES) |"
    echo
    echo "## Full run against the database's floor"
    echo
    echo "| measure | value |"
    echo "|---|---|"
    echo "| floor: source statements + trial balance statements by isql-fb | $(fmt_ms "$floor_ms") ms |"
    echo "| full run \`gerar --mes 12\`, all entities, all groups: wall time | $(fmt_ms "$full_ms") ms |"
    echo "| full run: CPU time (user + system) | $(fmt_ms "$full_cpu") ms |"
    echo "| full run: peak resident memory | $rss_mb MB |"
    echo "| full run: records written (file table) | $records |"
    echo "| full run: bytes written | $bytes (largest file $largest) |"
    echo "| full run / floor | $(ratio "$full_ms" "$floor_ms") |"
    echo "| the same run in the desktop generation window (offscreen platform): wall time | $(fmt_ms "$(desktop_ms)") ms |"
    echo "| desktop run / full run | $(ratio "$(desktop_ms)" "$full_ms") |"
    echo
    echo "Time of each file (ms):"
    echo
    echo "| file | records | ms |"
    echo "|---|---:|---:|"
    awk '{ printf "| %s | %s | %.0f |\n", $1, $2, $3 }' "$work/full.files"
    echo
    echo "## Per-record queries of a literal implementation"
    echo
    echo "Everything here is run by isql-fb, isql's own start ($(fmt_ms "$(field isql_start 1)") ms) taken off each figure."
    echo "*Per-record queries* are the queries a record-by-record implementation sends, run alone."
    echo "*Ours in their place* are the statements the program sends once per file instead (the"
    echo "\"APOIO\" statements of \`sigap-ro-cli consultas\`; the rubrica's and creditor's are run 50 times"
    echo "and the time divided, a figure under 0.1 ms counting as 0.1 ms). The last two columns"
    echo "compare whole files:"
    echo "the literal implementation's database work (source statement and per-record queries)"
    echo "against our file within the run (\`gerar --tempos\`, reading, checking and writing included)."
    echo
    echo "| file | records | per-record queries | their time (ms) | ours in their place (ms) | per-record / ours | source statement alone (ms) | literal file's queries (ms) | our file (ms) |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
    fam() { # fam FILE LABEL RECORDS QUERIES_PER_RECORD FILES
        local recs lit queries ours whole
        [ -f "$work/literal_$2.times" ] || { echo "| $1 | - | - | - | - | - | - | - | not generated by this build |"; return; }
        recs=$3; lit=$(net "literal_$2"); queries=$(per_record_ms "$2"); ours=$(lookups_ms "$2")
        whole=$(file_ms "$1" "$5")
        echo "| $1 | $recs | $((recs * $4)) | $(fmt_ms "$queries") | $(fmt_ms "$ours") | $(ratio "$queries" "$ours") | $(fmt_ms "$(net "src_$2")") | $(fmt_ms "$lit") | $(fmt_ms "$whole") |"
    }
    fam BALANCETEDESPESA.XML despesa "$(lines "$work/fichas_despesa")" 10 "$work/full.files"
    fam RUBRICADESPESA.XML rubrica "$(lines "$work/rubricas")" 3 "$work/full.files"
    fam "CREDOR.XML" credor "${credores:-0}" 1 "$work/credor.files"
    echo
    echo "(CREDOR.XML with entity $entity chosen: \`gerar --entidade $entity --grupos complementares\`.)"
    echo
    echo "## Trial balance, period 12, kind 1"
    echo
    echo "| measure | ms |"
    echo "|---|---:|"
    echo "| its two grouped statements by isql-fb | $(fmt_ms "$(field balancete_sql 1)") |"
    echo "| the same with the checks the command runs before and after (accounts missing from the chart, postings on synthetic accounts) | $(fmt_ms "$(field recalculo_sql 1)") |"
    echo "| \`sigap-ro-cli balancete --periodo 12 --tipo 1\` (checks and computation) | $(fmt_ms "$(field balancete 1)") |"
    echo "| ratio to the grouped statements alone | $(ratio "$(field balancete 1)" "$(field balancete_sql 1)") |"
    echo "| ratio to all its statements | $(ratio "$(field balancete 1)" "$(field recalculo_sql 1)") |"
    echo "| the inconsistency checks' $(lines "$work/inconsistencias.sql") statements by isql-fb (whole process) | $(fmt_ms "$(field inconsistencias_sql 1)") |"
    echo "| \`sigap-ro-cli inconsistencias --periodo 12 --tipo 1\` (whole process) | $(fmt_ms "$(field inconsistencias 1)") |"
    echo "| ratio | $(ratio "$(field inconsistencias 1)" "$(field inconsistencias_sql 1)") |"
    echo
    echo "## General ledger of the account with the most postings"
    echo
    echo "Account $conta_razao, $lancamentos_razao postings, whole exercise (no dates); PDF of ${paginas_razao:-?} pages."
    echo
    echo "| measure | ms | peak RSS (MB) |"
    echo "|---|---:|---:|"
    echo "| its two statements by isql-fb | $(fmt_ms "$(field razao_sql 1)") | |"
    echo "| \`sigap-ro-cli razao --conta $conta_razao\` (CSV) | $(fmt_ms "$(field razao 1)") | $(awk -v k="$(field razao 3)" 'BEGIN { printf "%.1f", k / 1024 }') |"
    echo "| the same with \`--pdf\` (CSV and PDF) | $(fmt_ms "$(field razao_pdf 1)") | $(awk -v k="$(field razao_pdf 3)" 'BEGIN { printf "%.1f", k / 1024 }') |"
    echo
    echo "## Month verification and comparison of two generations"
    echo
    echo "| measure | ms | peak RSS (MB) |"
    echo "|---|---:|---:|"
    echo "| \`sigap-ro-cli verificar --mes 12\` | $(fmt_ms "$(field verificar 1)") | $(awk -v k="$(field verificar 3)" 'BEGIN { printf "%.1f", k / 1024 }') |"
    echo "| the full run plus \`balancete --periodo 12 --tipo 1\` | $(fmt_ms "$(awk -v a="$full_ms" -v b="$(field balancete 1)" 'BEGIN { print a + b }')") | |"
    echo "| \`sigap-ro-cli comparar\` of the generations of months 11 and 12 ($comparar_bytes bytes of XML) | $(fmt_ms "$(field comparar 1)") | $(awk -v k="$(field comparar 3)" 'BEGIN { printf "%.1f", k / 1024 }') |"
    echo "| \`xmllint --noout\` of both folders' files | $(fmt_ms "$(xmllint_ms)") | |"
    echo
    if [ ${#growth_rows[@]} -gt 0 ]; then
        echo "## Growth of the full run"
        echo
        echo "| scale | budget lines | revenue lines | accounts with postings | wall (ms) | records | ms per 1,000 records | peak RSS (MB) | largest file (bytes) | expense balance: per-record / ours |"
        echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
        for row in "${growth_rows[@]}"; do
            echo "$row" | awk '{ printf "| %s | %s | %s | %s | %.0f | %d | %s | %.1f | %d | %s |\n", $1, $6, $7, $8, $2, $3,
                ($3 > 0 ? sprintf("%.2f", $2 * 1000 / $3) : "-"), $4 / 1024, $5, $9 }'
        done
        echo
    fi
} >"$work/report.md"

# Targets.
first_growth=""; last_growth=""
if [ ${#growth_rows[@]} -gt 0 ]; then
    first_growth=${growth_rows[0]}
    last_growth=${growth_rows[${#growth_rows[@]}-1]}
fi
per_k() { echo "$1" | awk '{ if ($3 > 0) printf "%.4f", $2 * 1000 / $3; else print "-" }'; }
{
    echo "## Targets"
    echo
    echo "| target | measured | verdict |"
    echo "|---|---|---|"
    r=$(ratio "$full_ms" "$floor_ms")
    echo "| full run ≤ 0.6 × floor | $r × | $(verdict "$r" "<=" 0.6) |"
    r=$(ratio "$(desktop_ms)" "$full_ms")
    echo "| desktop run ≤ 1.05 × the headless run | $r × | $(verdict "$r" "<=" 1.05) |"
    # the expense balance: 3 × at the main scale, never slower at any scale of the growth table
    for pair in "BALANCETEDESPESA.XML despesa 3" "RUBRICADESPESA.XML rubrica 10" "CREDOR.XML credor 10"; do
        set -- $pair
        if [ -f "$work/literal_$2.times" ]; then
            r=$(ratio "$(per_record_ms "$2")" "$(lookups_ms "$2")")
            echo "| $1: ours ≥ $3 × faster than the literal per-record queries | $r × | $(verdict "$r" ">=" "$3") |"
        else
            echo "| $1 ≥ $3 × faster than literal per-record queries | file not generated | no figure |"
        fi
    done
    if [ ${#growth_rows[@]} -gt 0 ]; then
        r=$(printf '%s\n' "${growth_rows[@]}" | awk '$9 != "-" { if (m == "" || $9 + 0 < m + 0) m = $9 } END { print (m == "" ? "-" : m) }')
        echo "| BALANCETEDESPESA.XML: ours never slower than the literal per-record queries (lowest ratio of the growth table) | $r × | $(verdict "$r" ">=" 1) |"
    fi
    r=$(ratio "$(field balancete 1)" "$(field balancete_sql 1)")
    echo "| \"Recalcular\" (\`balancete --periodo 12 --tipo 1\`, checks included) ≤ 0.6 × its two grouped statements | $r × | $(verdict "$r" "<=" 0.6) |"
    r=$(ratio "$(field inconsistencias 1)" "$(field inconsistencias_sql 1)")
    echo "| inconsistency checks of period 12 kind 1 ≤ 1.5 × their statements | $r × | $(verdict "$r" "<=" 1.5) |"
    echo "| peak RSS of the full run ≤ 250 MB at scale $scale | $rss_mb MB | $(verdict "$rss_mb" "<=" 250) |"
    r=$(ratio "$(field razao 1)" "$(field razao_sql 1)")
    echo "| ledger (CSV) ≤ 1.5 × its two statements | $r × | $(verdict "$r" "<=" 1.5) |"
    r=$(ratio "$(field razao_pdf 1)" "$(field razao 1)")
    echo "| ledger PDF ≤ 3 × the CSV's time | $r × | $(verdict "$r" "<=" 3) |"
    m=$(awk -v k="$(field razao_pdf 3)" 'BEGIN { printf "%.1f", k / 1024 }')
    echo "| peak RSS of the ledger PDF ≤ 300 MB | $m MB | $(verdict "$m" "<=" 300) |"
    r=$(ratio "$(field verificar 1)" "$(awk -v a="$full_ms" -v b="$(field balancete 1)" 'BEGIN { print a + b }')")
    echo "| month verification ≤ 1.5 × (full run + trial balance of period 12, kind 1) | $r × | $(verdict "$r" "<=" 1.5) |"
    r=$(ratio "$(field comparar 1)" "$(xmllint_ms)")
    echo "| comparison of two generations ≤ 1.5 × xmllint parsing both | $r × | $(verdict "$r" "<=" 1.5) |"
    m=$(awk -v k="$(field comparar 3)" 'BEGIN { printf "%.1f", k / 1024 }')
    echo "| peak RSS of the comparison ≤ 250 MB at scale $scale | $m MB | $(verdict "$m" "<=" 250) |"
    if [ -n "$first_growth" ] && [ "$first_growth" != "$last_growth" ]; then
        # Memory against the largest file: the growth of the peak between the smallest and the
        # largest scale, per byte of growth of the largest single file.
        # (a growth row has nine fields: peak RSS in kB is the fourth, the largest file the fifth)
        mg=$(echo "$first_growth $last_growth" | awk '{ d = $14 - $5; if (d > 0) printf "%.2f", ($13 - $4) * 1024 / d; else print "-" }')
        echo "| peak RSS not growing faster than the largest file (bytes of RSS growth per byte of largest-file growth, scales $(echo "$first_growth" | cut -d' ' -f1)→$(echo "$last_growth" | cut -d' ' -f1)) | $mg | $(verdict "$mg" "<=" 1) |"
        a=$(per_k "$first_growth"); b=$(per_k "$last_growth")
        r=$(ratio "$b" "$a")
        echo "| time per 1,000 records at scale $(echo "$last_growth" | cut -d' ' -f1) within 1.3 × that at scale $(echo "$first_growth" | cut -d' ' -f1) | $r × | $(verdict "$r" "<=" 1.3) |"
    fi
    echo
} >>"$work/report.md"

cat "$work/report.md"
cp "$work/report.md" "$out"
note "report written to $out"
