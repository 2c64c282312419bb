CREATE TABLE runner (a INT);
INSERT INTO runner VALUES (1) ;


