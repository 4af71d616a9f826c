#!/usr/bin/env bash
# Remakes the sample's supplier price list in its three kinds with programs other than ours:
# python3-openpyxl writes the .xlsx, LibreOffice Calc converts it to .xls and to a GB18030 .csv
# of its first sheet, as a spreadsheet program on a Chinese system saves one. Needs:
# apt-get install python3-openpyxl libreoffice-calc-nogui. The sample uses the files as committed.
set -euo pipefail
cd "$(dirname "$0")"
name=供应商材料报价
/usr/bin/python3 make_supplier_prices.py "$name.xlsx"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
soffice() { command soffice -env:UserInstallation=file://"$work"/profile --headless "$@" >/dev/null; }
soffice --convert-to xls:"MS Excel 97" --outdir "$work/out" "$name.xlsx"
cp "$work/out/$name.xls" "$name.xls"
# Token 76 is UTF-8; the file is then written in GB18030.
soffice --convert-to csv:"Text - txt - csv (StarCalc)":44,34,76,1 --outdir "$work/out" "$name.xlsx"
iconv -f UTF-8 -t GB18030 "$work/out/$name.csv" > "$name.csv"
