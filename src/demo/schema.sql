-- The payroll suite's tables as a SQL Server installation has them.
-- Only ordinary column types (varchar, char, int, money, decimal) and no collation or
-- function, so that the same script runs on SQL Server and in the plain sqlite3 shell.
-- Lengths are SQL Server's byte lengths: a Chinese character takes two bytes (GBK).

-- Settings: one value per (section, name); 处理月份 holds the processing month as yyyymm,
-- section LUD515 the nine footer texts of the summary report (at most 80 bytes each).
create table ini (
    ini_t varchar(20) not null,
    ini_n varchar(40) not null,
    ini_v varchar(254),
    constraint pk_ini primary key (ini_t, ini_n)
);

-- Operation log: the menu inserts one row per module run, the module completes it.
create table oper_rec (
    op_name varchar(20) not null,
    start_time varchar(14) not null,
    stop_time varchar(14),
    op_module varchar(40),
    error_des varchar(254)
);
create index ix_oper_rec_run on oper_rec (op_name, start_time);

-- Departments: a sub-department's code begins with its parent's code; dept_level 0 is
-- the top. stop_date is 99999999 while a department is open. Z and Y are rights
-- columns, one per operator group: '1' marks a department the group may see.
create table deptment (
    dept_id varchar(18) not null,
    dept_code varchar(20) not null,
    dept_name varchar(40) not null,
    long_name varchar(200),
    dept_level int not null,
    stop_date char(8) not null default '99999999',
    Z char(1),
    Y char(1),
    constraint pk_deptment primary key (dept_id)
);
create unique index ix_deptment_code on deptment (dept_code);

-- Pay items: item_field names the item's column in paydata. item_type 1 text,
-- 2 amount, 3 date, 7 rate or quantity, 8 total; item_Dec is the number of decimals shown.
create table payitem (
    item_field varchar(10) not null,
    item_name varchar(40) not null,
    item_type char(1) not null,
    item_Dec int not null default 2,
    constraint pk_payitem primary key (item_field)
);

-- Payroll tables: one row per item of a table in a period, item_code gives the order.
create table paycell (
    cell_year char(4) not null,
    cell_month char(2) not null,
    cell_code varchar(10) not null,
    cell_name varchar(40) not null,
    item_code int not null,
    item_field varchar(10) not null,
    constraint pk_paycell primary key (cell_year, cell_month, cell_code, item_field)
);
create index ix_paycell_period on paycell (cell_year, cell_month, cell_code, item_code);
create index ix_paycell_field on paycell (item_field);

-- Income, taxable income and tax formulas per period and payroll table, in stored
-- form: item fields and numbers joined by + - * / ('' when not set).
create table paycell2 (
    cell_year char(4) not null,
    cell_month char(2) not null,
    cell_code varchar(10) not null,
    formula1 varchar(500) default '',
    formula2 varchar(500) default '',
    formula3 varchar(500) default '',
    constraint pk_paycell2 primary key (cell_year, cell_month, cell_code)
);

-- Pay rows: one per employee and period, with a column per pay item. Most item columns
-- hold numbers as text ('' when the item does not apply); b001, gz01 and yj01 are numeric.
-- Not unique on (period, pay_id): a person may be paid twice in a period.
create table paydata (
    pay_year char(4) not null,
    pay_month char(2) not null,
    dept_id varchar(18) not null,
    pay_id varchar(20) not null,
    pay_name varchar(20),
    pay_post varchar(20),
    c001 varchar(20) default '',  -- 基本工资
    c002 varchar(20) default '',  -- 岗位工资
    c003 varchar(20) default '',  -- 薪级工资
    c004 varchar(20) default '',  -- 绩效奖金
    c005 varchar(20) default '',  -- 加班费
    c006 varchar(20) default '',  -- 交通补贴
    c007 varchar(20) default '',  -- 通讯补贴
    c008 varchar(20) default '',  -- 伙食补贴
    c009 varchar(20) default '',  -- 出勤天数
    c010 varchar(20) default '',  -- 个人所得税
    c011 varchar(20) default '',  -- 养老保险
    c012 varchar(20) default '',  -- 医疗保险
    c013 varchar(20) default '',  -- 失业保险
    c014 varchar(20) default '',  -- 住房公积金
    c015 varchar(20) default '',  -- 缺勤扣款
    c016 varchar(20) default '',  -- 高温补贴
    c017 varchar(20) default '',  -- 独生子女费
    c020 varchar(20) default '',  -- 应发合计
    c021 varchar(20) default '',  -- 扣款合计
    c022 varchar(20) default '',  -- 实发合计
    c030 varchar(20) default '',  -- 日工资
    c031 varchar(20) default '',  -- 加班小时
    c101 varchar(20) default '',  -- 日工资标准
    c102 varchar(20) default '',  -- 出勤天数(临时工)
    c103 varchar(20) default '',  -- 计件工资
    c104 varchar(20) default '',  -- 计时工资
    c105 varchar(20) default '',  -- 加班费(临时工)
    c106 varchar(20) default '',  -- 补贴
    c110 varchar(20) default '',  -- 应发合计(临时工)
    c111 varchar(20) default '',  -- 个人所得税(临时工)
    c112 varchar(20) default '',  -- 实发合计(临时工)
    c201 varchar(20) default '',  -- 季度奖
    c202 varchar(20) default '',  -- 安全奖
    c203 varchar(20) default '',  -- 考核系数
    c204 varchar(20) default '',  -- 节日慰问金
    c210 varchar(20) default '',  -- 奖金合计
    c211 varchar(20) default '',  -- 奖金个税
    c212 varchar(20) default '',  -- 实发奖金
    c290 varchar(20) default '',  -- 银行账号
    c291 varchar(40) default '',  -- 备注
    c292 varchar(20) default '',  -- 入职日期
    c350 varchar(20) default '',  -- 本年累计应发
    b001 money default 0,         -- 工龄工资
    gz01 money default 0,         -- 特殊津贴
    yj01 decimal(12,2) default 0  -- 夜班津贴
);
create index ix_paydata_period_dept on paydata (pay_year, pay_month, dept_id);
create index ix_paydata_person on paydata (pay_id, pay_year, pay_month);

-- Tax rows per payroll table; the statistics take their work table's column types from it.
create table paydata2 (
    pay_year char(4) not null,
    pay_month char(2) not null,
    dept_id varchar(18) not null,
    pay_code varchar(20) not null,
    pay_id varchar(20) not null,
    b002 money default 0,
    b003 money default 0,
    tax money default 0
);
create index ix_paydata2_period_dept on paydata2 (pay_year, pay_month, dept_id);
