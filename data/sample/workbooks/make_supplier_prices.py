# The sample's supplier price list as a supplier sends it: a merged title, the supplier's name,
# a header row, then per material a running number, the code (as text), name, unit, price with
# VAT, the date quoted and a remark; two items of the supplier's own that no library holds.
# Codes and names follow the sample material library and mix library.
import datetime
import sys

import openpyxl
from openpyxl.styles import Alignment, Font

ITEMS = [
    ("010001", "综合工日", "工日", 136.00),
    ("010002", "普工", "工日", 102.00),
    ("010003", "一般技工", "工日", 148.00),
    ("020004", "钢筋 HRB400 Φ12", "t", 4185.00),
    ("020005", "钢筋 HRB400 Φ14", "t", 4150.00),
    ("020006", "钢筋 HRB400 Φ16", "t", 4120.00),
    ("020017", "镀锌铁丝 12#", "kg", 6.95),
    ("030002", "水泥 P.O 42.5", "t", 448.00),
    ("030008", "商品混凝土 C30", "m³", 488.50),
    ("030009", "商品混凝土 C35", "m³", 512.00),
    ("040001", "中砂", "m³", 132.00),
    ("040005", "碎石 5~20", "m³", 118.00),
    ("050001", "标准砖 240×115×53", "千块", 575.00),
    ("060005", "胶合板模板 δ=18", "m²", 46.20),
    ("120001", "水", "m³", 6.10),
    ("120002", "电", "kW·h", 0.89),
    ("120003", "柴油 0#", "kg", 8.05),
    ("120007", "塑料薄膜", "m²", 0.92),
    ("130001", "LED平板灯 600×600 36W", "套", 159.00),
    ("140001", "照明配电箱 AL1", "台", 2790.00),
    ("230001", "双锥反转出料混凝土搅拌机 出料容量 500L", "台班", 286.00),
    ("230005", "混凝土振捣器 插入式", "台班", 12.60),
    ("230006", "混凝土振捣器 平板式", "台班", 14.50),
    ("PB0001", "现场搅拌混凝土 C15", "m³", 329.00),
    ("PB0002", "现场搅拌混凝土 C20", "m³", 346.50),
    ("PB0003", "水泥砂浆 M10", "m³", 301.00),
    ("GYS-0101", "成品检查井盖 Φ700", "套", 385.00),
    ("GYS-0102", "透水砖 200×100×60", "m²", 58.00),
]

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "材料报价"
ws["A1"] = "2024年第二季度材料报价单"
ws.merge_cells("A1:G1")
ws["A1"].font = Font(bold=True, size=14)
ws["A1"].alignment = Alignment(horizontal="center")
ws["A2"] = "报价单位：示例建材供应有限公司"
ws.merge_cells("A2:G2")
ws.append(["序号", "材料编号", "材料名称及规格", "单位", "含税单价(元)", "报价日期", "备注"])
quoted = datetime.date(2024, 4, 20)
for n, (code, name, unit, price) in enumerate(ITEMS, 1):
    ws.append([n, code, name, unit, price, quoted, "本公司自有编号" if code.startswith("GYS") else None])
    ws.cell(row=ws.max_row, column=6).number_format = "yyyy/m/d"
    ws.cell(row=ws.max_row, column=5).number_format = "0.00"
for col, width in zip("ABCDEFG", (6, 12, 36, 8, 14, 12, 16)):
    ws.column_dimensions[col].width = width

notes = wb.create_sheet("报价说明")
notes["A1"] = "1. 以上单价含增值税及运至工地的运杂费。"
notes["A2"] = "2. 报价有效期三十天。"
wb.save(sys.argv[1])
