-- A small payroll database in SQL Server column types, made by plain SQLite as any tool would.
create table ini (ini_t varchar(20), ini_n varchar(20), ini_v varchar(80));
insert into ini values ('系统', '处理月份', '20050215'), ('LUD515', '0', '制表人：[系统操作员]'), ('LUD515', '1', '');

create table oper_rec (op_name varchar(20), start_time char(14), stop_time char(14), error_des varchar(200));
insert into oper_rec values ('管理员', '20010321172113', NULL, NULL), ('张三', '20010321172113', NULL, NULL);

create table deptment (dept_id varchar(10) primary key, dept_code varchar(20), dept_name varchar(40),
                       long_name varchar(80), dept_level int, stop_date char(8), Z char(1));
create index ix_dept_code on deptment (dept_code);
insert into deptment values ('1', '01', '总公司', '总公司', 0, '99999999', '1'),
                            ('2', '0101', '财务部', '总公司财务部', 1, '99999999', '1'),
                            ('3', '0102', '人事部', '总公司人事部', 1, '99999999', '1'),
                            ('4', '0103', '旧部门', '总公司旧部门', 1, '20040101', '1'),
                            ('5', '0104', '保密室', '总公司保密室', 1, '99999999', '0');

create table payitem (item_field varchar(10), item_name varchar(40), item_type char(1), item_Dec int);
insert into payitem values ('b002', '应发工资', '2', 2), ('b003', '应税所得', '8', 2), ('c001', '基本工资', '2', 2),
                           ('c002', ' 奖金 ', '8', 2), ('c010', '个税', '7', 2), ('c300', '备注', '3', 0),
                           ('tax', '税', '7', 2);

create table paycell (cell_year char(4), cell_month char(2), cell_code varchar(10), cell_name varchar(60),
                      item_field varchar(10), item_code int);
insert into paycell values ('2005', '01', '01', '2005年1月工资表', 'c001', 1), ('2005', '01', '01', '2005年1月工资表', 'c002', 2),
                           ('2005', '01', '01', '2005年1月工资表', 'b002', 3), ('2005', '01', '01', '2005年1月工资表', 'c300', 4),
                           ('2005', '01', '02', '2005年1月奖金表', 'c010', 1),
                           ('2005', '02', '01', '2005年2月工资表', 'c001', 1), ('2005', '02', '01', '2005年2月工资表', 'b002', 2),
                           ('2004', '12', '01', '2004年12月工资表', 'c001', 1);

create table paycell2 (cell_year char(4), cell_month char(2), cell_code varchar(10),
                       formula1 varchar(200), formula2 varchar(200), formula3 varchar(200));
insert into paycell2 values ('2005', '01', '01', 'c001+c002*0.5', '', 'c010'), ('2005', '01', '02', 'c010', '', ''),
                            ('2005', '02', '01', 'c001/2', 'c001', '');

-- Item columns: money columns, and character columns holding numbers as text.
create table paydata (pay_year char(4), pay_month char(2), dept_id varchar(10), pay_id varchar(10),
                      pay_post varchar(20), b002 money, b003 money, c001 varchar(20), c002 varchar(20),
                      c010 varchar(20), c300 varchar(20));
create index ix_paydata_period on paydata (pay_year, pay_month);
insert into paydata values ('2005', '01', '2', 'E01', '会计', 3000.5, 2500, '1000.25', '200', '15.5', ''),
                           ('2005', '01', '2', 'E02', '出纳', 2800, 2300, '', '100.10', '0', 'x'),
                           ('2005', '01', '3', 'E03', '会计', 4100.1234, 3600, '1500', '', '', NULL),
                           ('2005', '01', '4', 'E04', '经理', 5000, 4500, '2000', '0', '', ''),
                           ('2005', '01', '5', 'E05', '经理', 6000, 5500, '2500', '0', '', ''),
                           ('2005', '02', '2', 'E01', '会计', 3100, 2600, '1100', '300', '20', ''),
                           ('2005', '02', '3', 'E03', '会计', 4200, 3700, '1600', '0', '5', '');

create table paydata2 (pay_year char(4), pay_month char(2), dept_id varchar(10), pay_code varchar(20),
                       pay_id varchar(10), b002 money, b003 money, tax money);
